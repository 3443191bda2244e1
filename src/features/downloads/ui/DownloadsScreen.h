#pragma once

#include "features/downloads/ui/DownloadsController.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QList>

class QLabel;
class SlicedBuild;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace downloads {

class DownloadTile;

// Root tab 1: the built-in downloader's tasks with pause, resume, retry,
// cancel, pause all, resume all, clear history and the settings entry. Its
// tiles are kept and updated in place on every change of the manager; they are
// made as the list scrolls towards them (the first kFirstTiles at once, about a
// screen's worth, then kMoreTiles a turn whenever the end comes within two
// screens, while the page is shown).
class DownloadsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    static constexpr int kFirstTiles = 12;
    static constexpr int kMoreTiles = 12;

    explicit DownloadsScreen(const DownloadsController::Dependencies& deps, QWidget* parent = nullptr);
    ~DownloadsScreen() override;

    PageDescriptor pageDescriptor() const override;

    DownloadsController* controller() const { return controller_; }
    // The tiles that show a task, newest first.
    QList<DownloadTile*> visibleTiles() const;
    // The tiles made so far (shown or kept hidden for a shorter list).
    int tileCount() const;
    QLabel* emptyLabel() const { return empty_; }
    QToolButton* resumeAllButton() const { return resumeAll_; }
    QToolButton* pauseAllButton() const { return pauseAll_; }
    QToolButton* clearHistoryButton() const { return clear_; }
    QToolButton* settingsButton() const { return settings_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // Brings the tiles up to date with the manager (what every notification runs).
    void buildDownloadList();

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void toggleDownload(const QString& taskId);
    void confirmClearHistory();
    void openDownloadSettings();
    void applySidePadding();
    void growNearTheEnd();

    DownloadsController::Dependencies deps_;
    DownloadsController* controller_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLabel* empty_ = nullptr;
    QToolButton* resumeAll_ = nullptr;
    QToolButton* pauseAll_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* settings_ = nullptr;
    QList<DownloadTile*> tiles_;
    int shown_ = 0;
    int made_ = 0;  // how many tiles the scrolling has asked for so far
    SlicedBuild* growth_ = nullptr;  // the next kMoreTiles, one turn after the end came near
};

}  // namespace downloads
