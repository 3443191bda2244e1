#pragma once

#include "features/downloads/manager/DownloadTask.h"
#include "features/downloads/ui/DownloadTileIcons.h"

#include <array>
#include <functional>
#include <QColor>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace downloads {

class DownloadTileButton;

// Icon and colour of a status (shared by the status icon and the progress bar).
DownloadIcon downloadStatusIcon(DownloadStatus status);
QColor downloadStatusColor(DownloadStatus status);

// The buttons a tile shows for a task.
struct DownloadTileActions {
    bool visible = false;  // none for completed and cancelled
    DownloadIcon toggleIcon = DownloadIcon::pause;  // refresh (failed), play (paused), pause (active)
};
DownloadTileActions downloadTileActions(DownloadStatus status);

// One row of the downloads list. Reused across updates: setTask repaints only
// when what it shows changed.
class DownloadTile : public QWidget {
    Q_OBJECT
public:
    explicit DownloadTile(QWidget* parent = nullptr);
    ~DownloadTile() override;

    // Answers whether anything shown changed.
    bool setTask(const DownloadTask& task);
    void setShowDivider(bool show);
    void setOnToggle(std::function<void(const QString& taskId)> f) { onToggle_ = std::move(f); }
    void setOnCancel(std::function<void(const QString& taskId)> f) { onCancel_ = std::move(f); }

    const QString& taskId() const { return taskId_; }
    DownloadStatus status() const { return status_; }
    QString statusLine() const { return statusLine_; }
    QString sizeLine() const { return sizeLine_; }
    double progressFraction() const { return fraction_; }
    bool isIndeterminate() const { return indeterminate_; }
    QAbstractButton* toggleButton() const;
    QAbstractButton* cancelButton() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {200, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int titleWidthFor(int width) const;
    // The title's lines at a tile width, kept for the last few title widths: a
    // layout pass asks every tile's height many times, at more than one width.
    const QStringList& titleLines(int width) const;
    int titleLinesFor(int width) const;
    void placeButtons();

    QString taskId_;
    QString title_;
    QString quality_;
    QString statusLine_;
    QString sizeLine_;
    DownloadStatus status_ = DownloadStatus::queued;
    double fraction_ = 0;
    bool indeterminate_ = false;
    bool divider_ = false;
    bool initialised_ = false;
    struct WrappedTitle {
        int width = -1;
        QStringList lines;
    };
    mutable std::array<WrappedTitle, 4> wrapped_;
    mutable int nextWrapped_ = 0;
    DownloadTileButton* toggle_;
    DownloadTileButton* cancel_;
    std::function<void(const QString&)> onToggle_;
    std::function<void(const QString&)> onCancel_;
};

}  // namespace downloads
