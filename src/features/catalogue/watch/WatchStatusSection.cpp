/*
 * Draws the watched marks of a title and turns taps into controller toggles. Every changed()
 * signal runs refresh(), which picks one of four states and builds a new body from the
 * controller's getters, so no card is updated in place. The episode panel is the exception: it
 * moves from body to body, which lets its height animation run on while rebuildPanel() replaces
 * the chips inside. A tap goes to the controller, whose signal causes the rebuild, and
 * afterToggle() then looks at the returned status.
 */
#include "features/catalogue/watch/WatchStatusSection.h"

#include "features/catalogue/watch/WatchStatusController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/CentredFlowLayout.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace catalogue {

namespace {
WatchStatusTimings g_timings;
using theme::whiteAt;
QColor faintRed() {
    QColor c = theme::accent();
    c.setAlphaF(0.15);
    return c;
}
const QString kNeedsLogin = QStringLiteral("برای ذخیره وضعیت تماشا وارد حساب شوید.");

// A rounded box that reports taps.
class TapCard : public QWidget {
public:
    // An empty onTap is allowed and makes a card that is only drawn, as the outer season chip is.
    TapCard(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }
    void setLook(QColor fill, QColor border, double radius = 10) {
        fill_ = fill;
        border_ = border;
        radius_ = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A border with alpha 0 gets no pen, so callers pass a transparent colour to mean no
        // border.
        p.setPen(border_.alpha() ? QPen(border_, 1) : Qt::NoPen);
        p.setBrush(fill_);
        // A 1 pixel line is centred on its path, so the half pixel inset keeps the whole border
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a left release inside the card counts, so dragging off it before letting go cancels
        // the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
            // The call runs on a copy, so the function stays alive even if the tap leads to this
            // card being destroyed. Nothing after the call may touch the card's members.
            auto f = onTap_;
            f();
        }
    }

private:
    std::function<void()> onTap_;
    QColor fill_ = Qt::transparent, border_ = Qt::transparent;
    double radius_ = 10;
};
}  // namespace

// Returns the one shared instance by reference. The duration is read when a panel animation is
// created, so a change applies from the next animation on.
WatchStatusTimings& watchStatusTimings() { return g_timings; }

WatchStatusSection::WatchStatusSection(const ContentRef& content, const TitlePageServices& services, QWidget* parent)
    : WatchStatusSection(content, nullptr, services, parent) {}

WatchStatusSection::WatchStatusSection(const ContentRef& content, WatchStatusController* controller, QWidget* parent)
    : WatchStatusSection(content, controller, TitlePageServices{}, parent) {}

WatchStatusSection::WatchStatusSection(const ContentRef& content, WatchStatusController* controller,
                                       const TitlePageServices& services, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("watch-status"));
    // Without a given controller the section makes its own as a child, which is deleted with it. A
    // given one is not reparented, so it must outlive its use here.
    if (!controller_) controller_ = new WatchStatusController(content, services.watchProgress, services.account, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    connect(controller_, &WatchStatusController::changed, this, [this] { refresh(); });
    refresh();
}

void WatchStatusSection::paintEvent(QPaintEvent*) {
    // The loading and nothing states have no card behind them, so nothing is painted.
    if (shown_ != QLatin1String("movie") && shown_ != QLatin1String("seasons")) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kSurface));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// The lookup goes by the object name set in refresh(), so it answers null for a season without a
// chip and in the states that show no seasons. The widget found lasts only until the next
// refresh().
QWidget* WatchStatusSection::seasonMarkArea(qint64 season) const {
    return body_ ? body_->findChild<QWidget*>(QStringLiteral("season-mark-%1").arg(season)) : nullptr;
}
QWidget* WatchStatusSection::seasonExpandArea(qint64 season) const {
    return body_ ? body_->findChild<QWidget*>(QStringLiteral("season-expand-%1").arg(season)) : nullptr;
}
QWidget* WatchStatusSection::episodeChip(qint64 episode) const {
    // Chips exist for the expanded season only, so the episode number alone is enough to tell them
    // apart.
    return panelContent_ ? panelContent_->findChild<QWidget*>(QStringLiteral("episode-%1").arg(episode)) : nullptr;
}

// Handles only the refusal that the toggle returns directly. A failed request is reported later
// through changed(). resetWatchStatus() emits nothing, so going back to idle does not cause
// another rebuild.
void WatchStatusSection::afterToggle(DetailActionStatus status) {
    if (status != DetailActionStatus::needsLogin) return;
    controller_->resetWatchStatus();
    showSnack(this, kNeedsLogin);
}

void WatchStatusSection::refresh() {
    WatchStatusController* c = controller_;
    // The order decides: loading hides everything else, and the movie state is tested before the
    // seasons.
    const QString next = c->loading() ? QStringLiteral("loading")
        : c->isMovie()                ? QStringLiteral("movie")
        : c->hasSeasons()             ? QStringLiteral("seasons")
                                      : QStringLiteral("nothing");
    shown_ = next;
    // The panel keeps its widget (and its animation) across changes.
    if (panel_) panel_->setParent(nullptr);
    // Deferred: the chip whose tap led here is inside it.
    if (body_) {
        // Detaching also takes the old body out of the section's layout, so it is not laid out
        // beside its successor while it waits for deletion.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    body_ = nullptr;
    // Cleared with the body it belonged to; only the movie branch sets it again.
    movieMark_ = nullptr;
    auto* box = new QWidget(this);
    body_ = box;
    auto* col = new QVBoxLayout(box);
    if (next == QLatin1String("loading")) {
        col->setContentsMargins(0, 0, 0, 0);
        auto* spin = new PageLoadingIndicator(theme::accent(), box);
        spin->setFixedHeight(60);
        col->addWidget(spin);
    } else if (next == QLatin1String("nothing")) {
        col->setContentsMargins(0, 0, 0, 0);
        box->setFixedHeight(0);
    } else {
        col->setContentsMargins(18, 16, 18, 16);
        col->setSpacing(12);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(8);
        heading->addWidget(new TintedIcon(QStringLiteral("assets/icons/check-circle.svg"), 20, whiteAt(0.54), box));
        heading->addWidget(plainLabel(QStringLiteral("وضعیت تماشا"), 15, 700, theme::color(theme::kOnSurface), box));
        heading->addStretch(1);
        col->addLayout(heading);
        if (next == QLatin1String("movie")) {
            const bool watched = c->isMovieWatched();
            QPointer<WatchStatusSection> self(this);
            auto* row = new TapCard(
                [self, watched] {
                    // Season 0 and episode 0 are the pair isMovieWatched() reads. The captured
                    // flag matches the icon on show, since each change builds a new card with a
                    // new flag.
                    if (self) self->afterToggle(self->controller_->toggleEpisodeWatched(0, 0, !watched));
                },
                box);
            row->setObjectName(QStringLiteral("movie-mark"));
            row->setLook(watched ? faintRed() : theme::color(theme::kSurfaceHigh),
                         watched ? theme::accent() : QColor(Qt::transparent));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(14, 12, 14, 12);
            line->addWidget(plainLabel(QStringLiteral("این فیلم را تماشا کرده‌ام"), 14, 400,
                                       watched ? theme::color(theme::kOnSurface) : whiteAt(0.7), row));
            line->addStretch(1);
            line->addWidget(new TintedIcon(watched ? QStringLiteral("assets/icons/check_box.svg")
                                                   : QStringLiteral("assets/icons/check_box_empty.svg"),
                                           22, watched ? theme::accent() : whiteAt(0.54), row));
            movieMark_ = row;
            col->addWidget(row);
        } else {
            auto* scroll = new QScrollArea(box);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // Lets the chip row fill the viewport when it is narrow, with the stretch at its end
            // taking the spare width; a wider row scrolls sideways.
            scroll->setWidgetResizable(true);
            scroll->setFixedHeight(48);
            scroll->setStyleSheet(QStringLiteral(
                "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
            scroll->viewport()->setAutoFillBackground(false);
            auto* chips = new QWidget;
            chips->setAutoFillBackground(false);
            auto* row = new QHBoxLayout(chips);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            QPointer<WatchStatusSection> self(this);
            for (auto it = c->seasonEpisodes().cbegin(); it != c->seasonEpisodes().cend(); ++it) {
                const qint64 season = it.key();
                // The tap handler keeps its own copy of the list, so it does not depend on a
                // reference into the controller's map.
                const QList<qint64> episodes = it.value();
                const bool watched = c->isSeasonWatched(season);
                // An empty optional equals no season number, so with nothing expanded no chip is
                // selected.
                const bool selected = c->selectedSeason() == season;
                // The outer card has no action and the plain cursor. The two cards inside it take
                // the taps, so marking a season and expanding it stay separate.
                auto* chip = new TapCard({}, chips);
                chip->setCursor(Qt::ArrowCursor);
                QColor border = theme::accent();
                border.setAlphaF(0.5);
                chip->setLook(selected ? theme::color(theme::kControl) : theme::color(theme::kSurfaceHigh),
                              watched ? border : QColor(Qt::transparent));
                auto* line = new QHBoxLayout(chip);
                line->setContentsMargins(6, 4, 6, 4);
                line->setSpacing(0);
                auto* mark = new TapCard(
                    [self, season, episodes, watched] {
                        // A partly watched season counts as unwatched. With episodes 1 and 2 of 3
                        // marked, the tap sends state true for all three; a second tap, with all
                        // marked, clears them all.
                        if (self) self->afterToggle(self->controller_->toggleSeasonWatched(season, episodes, !watched));
                    },
                    chip);
                mark->setObjectName(QStringLiteral("season-mark-%1").arg(season));
                auto* markRow = new QHBoxLayout(mark);
                markRow->setContentsMargins(8, 4, 8, 4);
                markRow->setSpacing(6);
                markRow->addWidget(new TintedIcon(watched ? QStringLiteral("assets/icons/check_box.svg")
                                                          : QStringLiteral("assets/icons/check_box_empty.svg"),
                                                  18, watched ? theme::accent() : whiteAt(0.54), mark));
                markRow->addWidget(plainLabel(QStringLiteral("فصل ") + QString::number(season), 13, watched ? 700 : 400,
                                              watched ? theme::color(theme::kOnSurface) : whiteAt(0.7), mark));
                line->addWidget(mark);
                auto* divider = new QWidget(chip);
                divider->setFixedSize(1, 22);
                divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/40;"));
                line->addWidget(divider);
                auto* expand = new TapCard(
                    [self, season] {
                        if (self) self->controller_->toggleSeasonExpanded(season);
                    },
                    chip);
                expand->setObjectName(QStringLiteral("season-expand-%1").arg(season));
                auto* expandRow = new QHBoxLayout(expand);
                expandRow->setContentsMargins(8, 4, 8, 4);
                expandRow->addWidget(new TintedIcon(selected ? QStringLiteral("assets/icons/chevron_up.svg")
                                                             : QStringLiteral("assets/icons/arrow_down.svg"),
                                                    16, theme::color(theme::kOnSurface), expand));
                line->addWidget(expand);
                row->addWidget(chip);
            }
            row->addStretch(1);
            scroll->setWidget(chips);
            col->addWidget(scroll);
            // Made once, at height 0, so the first opening grows from nothing. Later calls reuse
            // it: refresh() detaches it before dropping the old body, which would otherwise delete
            // it as its child.
            if (!panel_) {
                panel_ = new QWidget;
                panel_->setObjectName(QStringLiteral("episode-panel"));
                panel_->setFixedHeight(0);
                new QVBoxLayout(panel_);
                panel_->layout()->setContentsMargins(0, 0, 0, 0);
            }
            panel_->setParent(box);
            col->addWidget(panel_);
            // Changing a widget's parent hides it, so the panel has to be shown again after each
            // move.
            panel_->show();
            rebuildPanel();
        }
    }
    layout()->addWidget(box);
    // A child added to a parent that is already visible stays hidden until it is shown.
    box->show();
    update();
}

// No flow means no expanded season, hence height 0. Otherwise the width is the panel's own, or the
// section's less the body's side margins of 18 each, and at least 200. With no panel width, a
// section of 400 is measured at 364, and one of 220 at 200 instead of 184.
int WatchStatusSection::panelHeight() const {
    if (!panelFlow_) return 0;
    return panelFlow_->heightForWidth(std::max(200, panel_->width() > 0 ? panel_->width() : width() - 36));
}

void WatchStatusSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool animating = panelAnimation_ && panelAnimation_->state() == QAbstractAnimation::Running;
    // A new width can wrap the chips differently, so an open panel is measured again. During an
    // animation the height is left alone, because the animation sets it on every step.
    if (panel_ && panelFlow_ && !animating) panel_->setFixedHeight(panelHeight());
}

void WatchStatusSection::rebuildPanel() {
    WatchStatusController* c = controller_;
    const std::optional<qint64> season = c->selectedSeason();
    // The old content is deleted later and not at once, since the tapped chip that led here may be
    // inside it and still handling its event.
    if (panelContent_) {
        panelContent_->hide();
        panelContent_->setParent(nullptr);
        panelContent_->deleteLater();
    }
    panelContent_ = nullptr;
    // Stays null when no season is expanded, which is how panelHeight() knows the panel is closed.
    panelFlow_ = nullptr;
    int target = 0;
    if (season) {
        auto* content = new QWidget(panel_);
        panelContent_ = content;
        content->setObjectName(QStringLiteral("episode-panel-content"));
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet(
            theme::styleSheet(u"#episode-panel-content{background:@surfaceDim;border-radius:12px;}"));
        auto* flow = new CentredFlowLayout(content, 10, 10);
        panelFlow_ = flow;
        flow->setContentsMargins(12, 12, 12, 12);
        QPointer<WatchStatusSection> self(this);
        const qint64 s = *season;
        for (qint64 episode : c->seasonEpisodes().value(s)) {
            const bool watched = c->isEpisodeWatched(s, episode);
            auto* chip = new TapCard(
                [self, s, episode, watched] {
                    // The episode tap asks for the opposite of the state drawn on the chip, and
                    // the rebuild that follows gives the new chip the new flag.
                    if (self) self->afterToggle(self->controller_->toggleEpisodeWatched(s, episode, !watched));
                },
                content);
            chip->setObjectName(QStringLiteral("episode-%1").arg(episode));
            chip->setLook(watched ? faintRed() : theme::color(theme::kSurfaceChip),
                          watched ? theme::accent() : QColor(Qt::transparent), 8);
            auto* line = new QHBoxLayout(chip);
            line->setContentsMargins(10, 6, 10, 6);
            line->setSpacing(6);
            line->addWidget(plainLabel(QStringLiteral("قسمت ") + QString::number(episode), 12, 400,
                                       watched ? theme::color(theme::kOnSurface) : whiteAt(0.7), chip));
            line->addWidget(new TintedIcon(watched ? QStringLiteral("assets/icons/check_circle_bold.svg")
                                                   : QStringLiteral("assets/icons/circle_empty.svg"),
                                           16, watched ? theme::accent() : whiteAt(0.38), chip));
            flow->addWidget(chip);
        }
        panel_->layout()->addWidget(content);
        content->show();
        // Measured after all chips have been added, because the height depends on how many lines
        // they fill.
        target = panelHeight();
    }
    // Only opening, closing or switching the season animates the height.
    const bool seasonChanged = !panelBuilt_ || season != panelSeason_;
    panelBuilt_ = true;
    panelSeason_ = season;
    if (!seasonChanged) {
        // The same season may need a new height, which is set directly unless an animation is
        // still running and owns it.
        if (!panelAnimation_ || panelAnimation_->state() != QAbstractAnimation::Running) panel_->setFixedHeight(target);
        return;
    }
    // The old animation has to go before the new one starts, or both would set the height.
    // Deleting a null pointer does nothing, so the first run needs no check.
    if (panelAnimation_) panelAnimation_->stop();
    delete panelAnimation_;
    panelAnimation_ = new QVariantAnimation(this);
    // Starting from the present height avoids a jump when an animation is interrupted: a panel
    // closed at 80 on its way to 200 shrinks from 80 to 0.
    panelAnimation_->setStartValue(panel_->height());
    panelAnimation_->setEndValue(target);
    panelAnimation_->setDuration(watchStatusTimings().panelMs);
    panelAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
    // The animation belongs to the section and not to the panel, so each step checks that the
    // panel still exists.
    QPointer<QWidget> panel(panel_);
    connect(panelAnimation_, &QVariantAnimation::valueChanged, this, [panel](const QVariant& v) {
        if (panel) panel->setFixedHeight(v.toInt());
    });
    panelAnimation_->start();
}

}  // namespace catalogue
