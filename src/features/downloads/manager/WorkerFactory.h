#pragma once

#include "features/downloads/ports/MessagePort.h"

#include <memory>
#include <QString>
#include <QVariantMap>

namespace downloads {

// A started worker thread as the manager sees it.
class WorkerThreadHandle {
public:
    virtual ~WorkerThreadHandle() = default;
    // Ends the thread at once, without waiting for its next event.
    virtual void kill() = 0;
};

// Starts download workers. The manager owns one; tests give it a fake that
// plays the worker's side of the port protocol.
class WorkerFactory {
public:
    virtual ~WorkerFactory() = default;
    // Starts a worker with the spawn message; an uncaught worker error is sent
    // to errorPort. Null when the thread cannot be started (reason in *error).
    virtual std::unique_ptr<WorkerThreadHandle> spawn(const QVariantMap& message, const SendPort& errorPort,
                                                      QString* error) = 0;
};

// The real factory: one DownloadWorkerThread per spawn.
std::unique_ptr<WorkerFactory> makeThreadWorkerFactory();

}  // namespace downloads
