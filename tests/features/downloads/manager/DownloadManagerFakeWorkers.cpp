/*
 * Stands in for worker threads without starting any. A spawn keeps the start message and error
 * port in a FakeWorker; the test then sends a command port back through that message and plays
 * events by hand. Commands from the manager are recorded and may trigger an answer at once.
 */
#include "DownloadManagerFakeWorkers.h"

#include "features/downloads/worker/WorkerProtocol.h"

using namespace downloads;

namespace {
class FakeHandle : public WorkerThreadHandle {
public:
    explicit FakeHandle(std::shared_ptr<FakeWorker> w) : worker_(std::move(w)) {}
    // No thread ends here; the flag lets a test see that the manager asked for it.
    void kill() override { worker_->killed = true; }

private:
    std::shared_ptr<FakeWorker> worker_;
};
}  // namespace

QString FakeWorker::taskId() const { return message.value(workerkeys::taskId).toString(); }

void FakeWorker::sendCommandPort(QObject* context) {
    commands = std::make_unique<ReceivePort>();
    commands->listen(context, [this](const QVariant& m) {
        receivedCommands << m.toString();
        if (onCommand) onCommand(m.toString());
    });
    // The port is already listening when it is handed over, so a command sent straight away has a
    // receiver.
    toSendPort(message.value(workerkeys::commandPort)).send(fromSendPort(commands->sendPort()));
}

void FakeWorker::sendEvent(const QVariantMap& event) const { sendMessage(event); }

void FakeWorker::sendMessage(const QVariant& message) const {
    toSendPort(this->message.value(workerkeys::eventPort)).send(message);
}

void FakeWorker::started(qint64 received, qint64 total, int segments) const {
    // The third value follows from the bytes: started(0, 10000) sends false, started(4000, 10000)
    // sends true.
    sendMessage(toMessage(WorkerStarted{received, total, received > 0, segments}));
}

void FakeWorker::progress(qint64 received, qint64 total) const {
    sendMessage(toMessage(WorkerProgress{received, total}));
}

void FakeWorker::done(qint64 received, qint64 total) const { sendMessage(toMessage(WorkerDone{received, total, 1})); }

void FakeWorker::paused(qint64 received, bool cancelled) const {
    sendMessage(toMessage(WorkerPaused{received, -1, cancelled}));
}

void FakeWorker::failed(const QString& error, qint64 received) const {
    sendMessage(toMessage(WorkerFailed{received, -1, error}));
}

void FakeWorker::crash() const {
    // Goes through the error port given at spawn, not the event port in the message.
    errorPort.send(toMessage(WorkerCrashed{QStringLiteral("boom"), QStringLiteral("stack")}));
}

std::unique_ptr<WorkerThreadHandle> FakeWorkerFactory::spawn(const QVariantMap& message, const SendPort& errorPort,
                                                             QString* error) {
    if (failSpawns) {
        if (error) *error = QStringLiteral("no threads");
        return nullptr;
    }
    auto w = std::make_shared<FakeWorker>();
    w->message = message;
    w->errorPort = errorPort;
    // The list and the handle share the worker, so a test can still inspect it after the manager
    // has dropped its handle.
    workers.push_back(w);
    return std::make_unique<FakeHandle>(w);
}

FakeWorker* FakeWorkerFactory::forTask(const QString& taskId) const {
    // Searches from the newest spawn back, because a resumed task has one worker per launch.
    for (auto it = workers.rbegin(); it != workers.rend(); ++it)
        if ((*it)->taskId() == taskId) return it->get();
    return nullptr;
}

int FakeWorkerFactory::spawnCount(const QString& taskId) const {
    int n = 0;
    for (const auto& w : workers)
        if (w->taskId() == taskId) ++n;
    return n;
}
