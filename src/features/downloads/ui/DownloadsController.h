#pragma once

#include <QMetaObject>
#include <QObject>

namespace downloads {

class DownloadManagerService;

// The downloads screen's controller: passes on every change of the manager
// (including its progress ticks) as changed().
class DownloadsController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        DownloadManagerService* manager = nullptr;
    };
    explicit DownloadsController(const Dependencies& deps, QObject* parent = nullptr);
    ~DownloadsController() override;

    DownloadManagerService& manager() const { return *manager_; }
    void pauseAll();
    void resumeAll();
    // pause for an active task, resume for a paused or failed one.
    void toggleDownload(const QString& taskId);
    void cancelDownload(const QString& taskId);

    // Stops listening to the manager, then ends its own notifications.
    void dispose();
    bool isDisposed() const { return disposed_; }

Q_SIGNALS:
    void changed();

private:
    DownloadManagerService* manager_;
    QMetaObject::Connection connection_;
    bool disposed_ = false;
};

}  // namespace downloads
