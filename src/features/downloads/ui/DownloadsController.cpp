/*
 * Stands between the downloads page and the manager: calls go straight down to the manager, and
 * its changed() signal comes back up through one connection. That connection lives from the
 * constructor to dispose(). Every call uses manager_ unchecked, so it must be set and must outlive
 * them.
 */
#include "features/downloads/ui/DownloadsController.h"

#include "features/downloads/manager/DownloadManagerService.h"

namespace downloads {

DownloadsController::DownloadsController(const Dependencies& deps, QObject* parent)
    : QObject(parent), manager_(deps.manager) {
    connection_ = connect(manager_, &DownloadManagerService::changed, this, [this] {
        if (!disposed_) Q_EMIT changed();
    });
}

DownloadsController::~DownloadsController() { dispose(); }

void DownloadsController::dispose() {
    // Makes a second call harmless: the destructor calls dispose() again after an owner already
    // has.
    if (disposed_) return;
    disconnect(connection_);
    disposed_ = true;
}

void DownloadsController::pauseAll() { manager_->pauseAllDownloads(); }
void DownloadsController::resumeAll() { manager_->resumeAllDownloads(); }

void DownloadsController::toggleDownload(const QString& taskId) {
    const auto task = manager_->findDownloadTask(taskId);
    // An id the manager doesn't find is ignored.
    if (!task) return;
    switch (task->status) {
    case DownloadStatus::paused:
    case DownloadStatus::failed: manager_->resumeDownload(taskId); break;
    case DownloadStatus::queued:
    case DownloadStatus::connecting:
    case DownloadStatus::downloading: manager_->pauseDownload(taskId); break;
    default: break;
    }
}

void DownloadsController::cancelDownload(const QString& taskId) { manager_->cancelDownload(taskId); }

}  // namespace downloads
