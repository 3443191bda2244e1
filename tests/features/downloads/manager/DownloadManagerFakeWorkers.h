#pragma once

#include "features/downloads/manager/WorkerFactory.h"
#include "features/downloads/ports/MessagePort.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// Plays the worker side of the port protocol for the manager's tests: every
// spawn is recorded; the test hands out the command port and sends events.
struct FakeWorker {
    QVariantMap message;
    downloads::SendPort errorPort;
    bool killed = false;
    std::unique_ptr<downloads::ReceivePort> commands;
    QStringList receivedCommands;
    // Called with every command after it is recorded (a worker that answers by itself).
    std::function<void(const QString&)> onCommand;

    QString taskId() const;
    // Sends the worker's own command port, as a real worker does first.
    void sendCommandPort(QObject* context);
    void sendEvent(const QVariantMap& event) const;
    void sendMessage(const QVariant& message) const;
    void started(qint64 received, qint64 total, int segments = 1) const;
    void progress(qint64 received, qint64 total) const;
    void done(qint64 received, qint64 total) const;
    void paused(qint64 received, bool cancelled) const;
    void failed(const QString& error, qint64 received = 0) const;
    void crash() const;  // what the thread facility sends for an uncaught error
};

class FakeWorkerFactory : public downloads::WorkerFactory {
public:
    std::unique_ptr<downloads::WorkerThreadHandle> spawn(const QVariantMap& message,
                                                         const downloads::SendPort& errorPort, QString* error) override;

    std::vector<std::shared_ptr<FakeWorker>> workers;
    bool failSpawns = false;

    FakeWorker* last() const { return workers.empty() ? nullptr : workers.back().get(); }
    FakeWorker* forTask(const QString& taskId) const;  // the latest spawn of the task
    int spawnCount(const QString& taskId) const;
};
