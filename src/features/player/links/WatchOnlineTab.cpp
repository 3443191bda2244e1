/*
 * Lays out the choosers and the play button from the controller's state and turns a tap into
 * playback. Data runs in a circle: a chooser calls the controller, its changed() signal runs
 * refresh(), and rebuildBody() throws the old widgets away and builds new ones from the getters.
 * No choice is kept in the widgets themselves, so the controller is the one place to change it. A
 * tap runs playSelectedLink(), which waits for the address and then either pushes the built-in
 * player's page or hands over to launchWithExternalPlayer().
 */
#include "features/player/links/WatchOnlineTab.h"

#include "features/player/builtin/PlayerArgs.h"
#include "features/player/links/LinkViews.h"
#include "features/player/links/WatchOnlineChoosers.h"
#include "features/player/links/WatchOnlineController.h"
#include "features/player/media/MpvLibrary.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace player {

// The 55 x 45 red play button; a small white spinner and no taps while the
// address is being resolved.
class LinkPlayButton : public QWidget {
public:
    explicit LinkPlayButton(std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("watch-online-play"));
        setFixedSize(55, 45);
        setCursor(Qt::PointingHandCursor);
        spinner_ = new PageLoadingIndicator(theme::color(theme::kOnSurface), this);
        spinner_->setFixedSize(20, 20);
        // Centres the spinner by integer division: (55 - 20) / 2 = 17 and (45 - 20) / 2 = 12. The
        // button's size is fixed, so this never needs doing again.
        spinner_->move((55 - 20) / 2, (45 - 20) / 2);
        spinner_->hide();
    }
    // The widget stays enabled while busy; taps are held off by the busy_ test in
    // mouseReleaseEvent().
    void setBusy(bool busy) {
        busy_ = busy;
        spinner_->setVisible(busy);
        setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    bool isBusy() const { return busy_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kAccent));
        p.drawRoundedRect(rect(), 12, 12);
        // The icon gives way to the spinner, which is a child widget and paints itself on top.
        // When drawn, its 22 x 22 square starts at (27 - 11, 22 - 11) = (16, 11).
        if (!busy_) {
            const QRect icon(width() / 2 - 11, height() / 2 - 11, 22, 22);
            drawTintedSvg(p, icon, QStringLiteral("assets/icons/play.svg"), theme::color(theme::kOnSurface));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release has to land inside the button, so a press dragged off it cancels the tap. An
        // empty onTap_ is tested because calling an empty std::function throws.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && !busy_ && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
    PageLoadingIndicator* spinner_;
    bool busy_ = false;
};

namespace {
constexpr int kMessageMs = 4000;

// Two digits at least: "S" with 3 gives S03, with 12 gives S12, and 120 stays whole as S120.
QString padded(const QString& prefix, int n) { return prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// E05; a file without an episode number (the whole season, an extra) reads as a file.
QString watchEpisodeLabel(int episode) {
    return episode > 0 ? padded(QStringLiteral("E"), episode) : QStringLiteral("فایل کامل");
}

void message(QWidget* on, const QString& text) { showSnack(on, text, SnackOptions{{}, {}, false, kMessageMs}); }
}  // namespace

WatchOnlineTab::WatchOnlineTab(ContentRef content, LinkControllerServices services, QWidget* parent)
    : QWidget(parent), controller_(new WatchOnlineController(std::move(content), services, this)) {
    setObjectName(QStringLiteral("watch-online-tab"));
    // Its episodes play with a click: the engine's library is opened meanwhile, once the tab's own
    // start is over.
    preloadMpvLibraryAfterPageStart(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    player_ = linkInfoHeader(this, QStringLiteral("watch-online-header"), QStringLiteral("watch-online-player"));
    // The helper returns the label; what goes into the column is the label's parent, the header
    // around it.
    col->addWidget(player_->parentWidget());

    body_ = linkPanel(this, QStringLiteral("watch-online-body"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(16, 16, 16, 16);
    col->addWidget(body_);
    // Takes up the spare height, so the header and body stay at the top.
    col->addStretch(1);

    connect(controller_, &WatchOnlineController::changed, this, &WatchOnlineTab::refresh);
    // The signal reports later changes only, so the first state is drawn by hand.
    refresh();
}

// Defined here because turning a LinkPlayButton* into a QWidget* needs the full class, which the
// header only declares.
QWidget* WatchOnlineTab::playButton() const { return play_; }

void WatchOnlineTab::refresh() {
    player_->setText(QStringLiteral("پخش کننده پیش‌فرض شما: ") + controller_->preferredPlayerName());
    rebuildBody();
}

void WatchOnlineTab::rebuildBody() {
    // A chooser may be in its own change callback: its widgets go later.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() waits for the event loop; hiding first keeps the old widgets from
            // showing beside the new ones until then.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, which is separate from its widget and has to be
        // deleted here.
        delete item;
    }
    // The old widgets are on their way out, so the pointers the getters return are cleared first.
    // Those not built again below stay null: without links, that is all but the empty label.
    empty_ = nullptr;
    season_ = episode_ = quality_ = nullptr;
    type_ = nullptr;
    play_ = nullptr;
    WatchOnlineController* c = controller_;

    if (c->links().isEmpty()) {
        empty_ = linkLabel(body_, QStringLiteral("watch-online-empty"), 14, 400, theme::styleSheet(u"@onSurface/170"));
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setMinimumHeight(80);
        empty_->setText(QStringLiteral("لینک پخشی برای این عنوان یافت نشد."));
        bodyLayout_->addWidget(empty_);
        return;
    }

    // The choosers and the play button are children of the bar, so removing this one widget on the
    // next rebuild removes them all.
    auto* bar = new QWidget(body_);
    bar->setObjectName(QStringLiteral("watch-online-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (c->isSeries()) {
        QVariantList seasons, episodes;
        for (int s : c->seasons()) seasons.append(s);
        for (int e : c->episodes()) episodes.append(e);
        // An invalid QVariant tells the chooser that nothing is selected.
        const QVariant season = c->selectedSeason() ? QVariant(*c->selectedSeason()) : QVariant();
        const QVariant episode = c->selectedEpisode() ? QVariant(*c->selectedEpisode()) : QVariant();
        // Links without season numbers offer their episodes alone.
        if (!seasons.isEmpty()) {
            season_ = new WatchOnlineDropdown(
                seasons, season, QStringLiteral("فصل"), [c](const QVariant& v) { c->changeWatchSeason(v.toInt()); },
                [](const QVariant& v) { return padded(QStringLiteral("S"), v.toInt()); }, bar);
            // The stretch shares are 3 for season, 3 for episode and 6 for quality, so quality
            // gets about half of the shared width; without a season it gets about two thirds. The
            // type chooser and play button have no share.
            row->addWidget(season_, 3);
        }
        episode_ = new WatchOnlineDropdown(
            episodes, episode, QStringLiteral("قسمت"), [c](const QVariant& v) { c->changeWatchEpisode(v.toInt()); },
            [](const QVariant& v) { return watchEpisodeLabel(v.toInt()); }, bar);
        row->addWidget(episode_, 3);
    }
    type_ = new WatchOnlineTypeDropdown(
        c->types(), c->selectedType().value_or(QString()), [c](const QString& t) { c->changeWatchType(t); }, bar);
    row->addWidget(type_);

    // A copy, captured by both lambdas below: the chooser's values are indices, and they must keep
    // pointing into the list it was built from even if the controller's list changes.
    const QList<MediaLink> links = c->filteredLinks();
    QVariantList qualities;
    QVariant selected;
    for (int i = 0; i < links.size(); ++i) {
        qualities.append(i);
        // With three links and the second one chosen, the values are 0, 1, 2 and the selected
        // value is 1. If several links compare equal to the chosen one, the last wins. Without a
        // match the value stays invalid.
        if (c->selectedLink() && links[i] == *c->selectedLink()) selected = i;
    }
    quality_ = new WatchOnlineDropdown(
        qualities, selected, QStringLiteral("کیفیت"),
        [c, links](const QVariant& v) {
            const int i = v.toInt();
            if (i >= 0 && i < links.size()) c->changeWatchLink(links[i]);
        },
        [links](const QVariant& v) {
            const int i = v.toInt();
            return i >= 0 && i < links.size() ? links[i].quality.trimmed() : QString();
        },
        bar);
    row->addWidget(quality_, 6);

    // Turns null when the tab is destroyed, so a tap arriving after that does nothing.
    QPointer<WatchOnlineTab> self(this);
    play_ = new LinkPlayButton(
        [self] {
            if (self) self->playSelectedLink();
        },
        bar);
    // Each rebuild makes a new button, which would look idle in the middle of a fetch if it did
    // not take the state from the controller.
    play_->setBusy(c->isFetching());
    row->addWidget(play_);
    bodyLayout_->addWidget(bar);
}

QFuture<void> WatchOnlineTab::playSelectedLink() {
    // A second call during a fetch gets a finished future and starts nothing, whether or not it
    // came through the button.
    if (controller_->isFetching()) return QtFuture::makeReadyFuture();
    // What the user tapped is what plays and what the history records, even
    // when the choosers change while the address is on its way.
    const qint64 linkId = controller_->selectedLink() ? controller_->selectedLink()->id : 0;
    // An absent choice becomes 0 here, as the link id above does, and goes into the player's
    // arguments as such.
    const int season = controller_->selectedSeason().value_or(0);
    const int episode = controller_->selectedEpisode().value_or(0);
    // The continuations are tied to this tab: once it is gone nothing is shown.
    return controller_->fetchPlaybackUrl()
        .then(this,
              [this, linkId, season, episode](const std::optional<QString>& address) -> QFuture<void> {
                  // This continuation returns a future of its own, and unwrap() below flattens the
                  // two, so the caller's future also waits for an external launch to be reported.
                  WatchOnlineController* c = controller_;
                  // Tested before the missing address, so that a needed login gets its own message
                  // and not the general error.
                  if (c->fetchState() == DetailActionStatus::needsLogin) {
                      c->resetFetchState();
                      message(this, QStringLiteral("برای تماشای آنلاین ابتدا وارد حساب کاربری خود شوید."));
                      return QtFuture::makeReadyFuture();
                  }
                  if (!address) {
                      // Copied before the reset, as the error text belongs to the state being
                      // reset.
                      const QString text = c->errorMessage().value_or(QString());
                      c->resetFetchState();
                      message(this, text.isEmpty() ? QStringLiteral("خطای نامشخص") : text);
                      return QtFuture::makeReadyFuture();
                  }
                  // Only the external player gets the bare address; the built-in one below also
                  // needs the title, images, ids, season and episode.
                  if (!c->prefersBuiltInPlayer()) return launchWithExternalPlayer(*address);

                  const ContentRef& title = c->content();
                  PlayerArgs args;
                  args.url = *address;
                  args.title = title.englishTitle().isEmpty() ? QStringLiteral("Unknown Title") : title.englishTitle();
                  args.backdropUrl = title.backdropUrl();
                  args.contentId = title.contentId();
                  args.linkId = linkId;
                  args.posterUrl = title.posterUrl();
                  args.season = season;
                  args.episode = episode;
                  args.startPositionSeconds = 0;
                  PageArgs page;
                  // The arguments travel to the page as JSON, since the page is made through the
                  // registry by its route and not constructed here.
                  page.data = args.toJson();
                  // If the registry makes no page, nothing is pushed and the future still finishes
                  // normally.
                  if (QWidget* player = createPage(routes::player, page))
                      appNavigation().pushPage(player, NavigationService::PushOptions{true, std::nullopt});
                  return QtFuture::makeReadyFuture();
              })
        .unwrap();
}

QFuture<void> WatchOnlineTab::launchWithExternalPlayer(const QString& address) {
    // Tied to the tab like the continuation above. Only unsupported and notInstalled bring up a
    // message; any other result ends silently.
    return controller_->launchPreferredPlayer(address).then(this, [this](ExternalLaunchResult result) {
        if (result == ExternalLaunchResult::unsupported)
            message(
                this,
                QStringLiteral(
                    "پخش‌کننده خارجی روی این سیستم‌عامل پشتیبانی نمی‌شود."));
        else if (result == ExternalLaunchResult::notInstalled)
            message(this,
                    QStringLiteral(
                        "هیچ پخش‌کننده‌ای برای این ویدیو یافت نشد. آیا ") +
                        controller_->preferredPlayerDisplayName() + QStringLiteral(" نصب است؟"));
    });
}

}  // namespace player
