/*
 * Provides the real worker factory by wrapping each started DownloadWorkerThread in a handle that
 * owns it and passes kill on to it.
 */
#include "features/downloads/manager/WorkerFactory.h"

#include "features/downloads/worker/DownloadWorkerThread.h"

namespace downloads {

namespace {
class ThreadHandle final : public WorkerThreadHandle {
public:
    explicit ThreadHandle(std::unique_ptr<DownloadWorkerThread> t) : thread_(std::move(t)) {}
    void kill() override { thread_->kill(); }

private:
    // Owned solely by this handle, so destroying the handle destroys the thread object as well.
    std::unique_ptr<DownloadWorkerThread> thread_;
};

class ThreadWorkerFactory final : public WorkerFactory {
public:
    std::unique_ptr<WorkerThreadHandle> spawn(const QVariantMap& message, const SendPort& errorPort,
                                              QString* error) override {
        auto thread = DownloadWorkerThread::spawn(message, errorPort, error);
        // A failed spawn yields null and no wrapper, so kill can rely on thread_ being set.
        if (!thread) return nullptr;
        return std::make_unique<ThreadHandle>(std::move(thread));
    }
};
}  // namespace

std::unique_ptr<WorkerFactory> makeThreadWorkerFactory() { return std::make_unique<ThreadWorkerFactory>(); }

}  // namespace downloads
