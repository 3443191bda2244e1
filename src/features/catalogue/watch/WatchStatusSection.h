#pragma once

#include "core/ContentRef.h"
#include "core/ScopedOverride.h"
#include "features/catalogue/detail/TitlePageServices.h"

#include <QWidget>

class CentredFlowLayout;
class QVariantAnimation;

namespace catalogue {

class WatchStatusController;

// How long the episode panel takes to open or close.
struct WatchStatusTimings {
    int panelMs = 300;
};
WatchStatusTimings& watchStatusTimings();
using ScopedWatchStatusTimings = ScopedOverride<WatchStatusTimings, watchStatusTimings>;

// The watched marks of a title on its page: the movie mark, or the season
// chips with the episode panel of the expanded season.
class WatchStatusSection : public QWidget {
    Q_OBJECT
public:
    // Its own controller over `services`.
    WatchStatusSection(const ContentRef& content, const TitlePageServices& services, QWidget* parent = nullptr);
    // Shows `controller`.
    WatchStatusSection(const ContentRef& content, WatchStatusController* controller, QWidget* parent = nullptr);
    WatchStatusController* controller() const { return controller_; }
    // "loading", "nothing", "movie" or "seasons".
    QString shownState() const { return shown_; }
    QWidget* movieMark() const { return movieMark_; }
    QWidget* seasonMarkArea(qint64 season) const;
    QWidget* seasonExpandArea(qint64 season) const;
    QWidget* episodeChip(qint64 episode) const;
    QWidget* episodePanel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WatchStatusSection(const ContentRef& content, WatchStatusController* controller, const TitlePageServices& services,
                       QWidget* parent);
    void refresh();
    // The open panel's height for its width: its chips may take another line.
    int panelHeight() const;
    void afterToggle(DetailActionStatus status);
    void rebuildPanel();

    WatchStatusController* controller_;
    QString shown_;
    QWidget* body_ = nullptr;
    QWidget* movieMark_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* panelContent_ = nullptr;
    CentredFlowLayout* panelFlow_ = nullptr;
    QVariantAnimation* panelAnimation_ = nullptr;
    std::optional<qint64> panelSeason_;
    bool panelBuilt_ = false;
};

}  // namespace catalogue
