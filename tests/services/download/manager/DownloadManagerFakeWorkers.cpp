/*
 * Plays the download workers without starting a thread. The factory records each successful spawn
 * as a FakeWorker holding the spawn message, and a test then calls that worker's methods to send
 * events through the ports found in the message. Commands are recorded only once sendCommandPort
 * has run.
 */
#include "DownloadManagerFakeWorkers.h"

namespace {
class FakeHandle : public WorkerThreadHandle {
public:
    // The handle and the factory's list share the worker, so a test can still read `killed` after
    // the handle is gone.
    explicit FakeHandle(std::shared_ptr<FakeWorker> w) : worker_(std::move(w)) {}
    void kill() override { worker_->killed = true; }

private:
    std::shared_ptr<FakeWorker> worker_;
};

QVariantMap eventOf(const char* type) { return {{QStringLiteral("type"), QString::fromLatin1(type)}}; }
} // namespace

void FakeWorker::sendCommandPort(QObject* context) {
    // The port listens before its sending end is handed over, so no command can arrive unheard.
    commands = std::make_unique<ReceivePort>();
    commands->listen(context, [this](const QVariant& m) { receivedCommands << m.toString(); });
    toSendPort(message.value(QStringLiteral("commandPort"))).send(fromSendPort(commands->sendPort()));
}

void FakeWorker::sendEvent(const QVariantMap& event) const {
    toSendPort(message.value(QStringLiteral("eventPort"))).send(event);
}

void FakeWorker::started(qint64 received, qint64 total, int segments) const {
    auto e = eventOf("started");
    e[QStringLiteral("received")] = received;
    e[QStringLiteral("total")] = total;
    // Derived, not passed in: started(0, 100, 1) reports a fresh download, started(40, 100, 1) a
    // resumed one.
    e[QStringLiteral("resumed")] = received > 0;
    e[QStringLiteral("segments")] = segments;
    sendEvent(e);
}

void FakeWorker::progress(qint64 received, qint64 total) const {
    auto e = eventOf("progress");
    e[QStringLiteral("received")] = received;
    e[QStringLiteral("total")] = total;
    sendEvent(e);
}

void FakeWorker::done(qint64 received, qint64 total) const {
    auto e = eventOf("done");
    e[QStringLiteral("received")] = received;
    e[QStringLiteral("total")] = total;
    e[QStringLiteral("segments")] = 1;
    sendEvent(e);
}

void FakeWorker::paused(qint64 received, bool cancelled) const {
    auto e = eventOf("paused");
    e[QStringLiteral("received")] = received;
    e[QStringLiteral("total")] = -1;
    e[QStringLiteral("cancelled")] = cancelled;
    sendEvent(e);
}

void FakeWorker::failed(const QString& error, qint64 received) const {
    auto e = eventOf("failed");
    e[QStringLiteral("received")] = received;
    e[QStringLiteral("total")] = -1;
    e[QStringLiteral("error")] = error;
    sendEvent(e);
}

void FakeWorker::crash() const {
    // Goes through the error port as a plain list of error and stack, not as an event map with a
    // type.
    errorPort.send(QVariantList{QStringLiteral("boom"), QStringLiteral("stack")});
}

std::unique_ptr<WorkerThreadHandle> FakeWorkerFactory::spawn(const QVariantMap& message, const SendPort& errorPort,
                                                             QString* error) {
    // A refused spawn records no worker, so spawnCount does not rise.
    if (failSpawns) {
        if (error) *error = QStringLiteral("no threads");
        return nullptr;
    }
    auto w = std::make_shared<FakeWorker>();
    w->message = message;
    w->errorPort = errorPort;
    workers.push_back(w);
    return std::make_unique<FakeHandle>(w);
}

FakeWorker* FakeWorkerFactory::forTask(const QString& taskId) const {
    // Searched from the newest: a task spawned twice yields its second worker. The result is null
    // when the task has none.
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
