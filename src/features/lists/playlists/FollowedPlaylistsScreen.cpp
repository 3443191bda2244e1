/*
 * Shows the followed playlists by building a complete new page widget from the controller's state
 * on each refresh. The controller's changed() signal, a responsive change and rerender() all lead
 * to refresh(), which picks between loading, expired session, failed load, empty list and cards.
 * Taps on unfollow, retry or a page number go to the controller, whose signal then brings the next
 * refresh. Opening a playlist goes through the page registry and pushes its public page.
 */
#include "features/lists/playlists/FollowedPlaylistsScreen.h"

#include "core/Session.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/playlists/FollowedPlaylistsController.h"
#include "features/lists/playlists/PlaylistHeaderCard.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QPointer>
#include <QVBoxLayout>

namespace lists {

void openPublicPlaylist(qint64 playlistId, const QString& name) {
    PageArgs args;
    args.id = QString::number(playlistId);
    args.text = name;
    // The registry may return no page for the route, in which case nothing is pushed.
    if (QWidget* page = createPage(routes::publicPlaylist, args))
        appNavigation().pushPage(page, NavigationService::PushOptions{false, listTimings().openPageMs});
}

FollowedPlaylistsScreen::FollowedPlaylistsScreen(FollowedPlaylistsController::Dependencies deps, QWidget* parent)
    : CataloguePage(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("followed-playlists"));
}

QList<PlaylistHeaderCard*> FollowedPlaylistsScreen::cards() const {
    return content() ? content()->findChildren<PlaylistHeaderCard*>() : QList<PlaylistHeaderCard*>();
}

void FollowedPlaylistsScreen::initScreen() {
    QPointer<FollowedPlaylistsScreen> self(this);
    controller_ = new FollowedPlaylistsController(
        [self](const QString& text) {
            if (!self) return;
            SnackOptions o;
            o.durationMs = listTimings().messageSnackMs;
            showSnack(self, text, o);
        },
        deps_, this);
    connect(controller_, &FollowedPlaylistsController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller starts loading inside its constructor, before the connection above exists, so
    // its first signals are missed and the state is drawn here by hand.
    refresh();
}

void FollowedPlaylistsScreen::refresh() {
    // rerender() also leads here and may come before initScreen() has made the controller.
    if (!controller_) return;
    const FollowedPlaylistsController& c = *controller_;
    // Returns before the page widget is created, since that widget has no parent and would be left
    // without an owner.
    if (c.loading()) return showLoadingPage();
    QPointer<FollowedPlaylistsController> ctl(controller_);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    const int side = int(horizontalPaddingFor(this));
    col->setContentsMargins(side, 130, side, 150);
    col->setSpacing(0);
    if (c.error() && !hasSessionToken()) {
        // Reached only with a session: a failure without one is an expired login.
        col->addWidget(new SessionExpiredView(this));
    } else if (c.error()) {
        col->addWidget(new LoadFailedView(
            [ctl] {
                if (ctl) ctl->loadFollowedPlaylists();
            },
            QStringLiteral(
                "لیست‌های دنبال‌شده بارگذاری نشد؛ ارتباط با سرور برقرار نشد")));
    } else if (c.followed().isEmpty()) {
        col->addSpacing(50);
        col->addWidget(centredMessage(QStringLiteral("هنوز لیستی را دنبال نکرده‌اید."), 15,
                                      theme::color(theme::kOnSurface), 40));
        col->addSpacing(50);
    } else {
        bool first = true;
        for (const FollowedPlaylistSummary& s : c.followedPageItems()) {
            // The gap goes in front of each card but the first, so five cards get four gaps of 55
            // and none above the top one.
            if (!first) col->addSpacing(55);
            first = false;
            // The id and name are copied for the callbacks because the summary belongs to a
            // temporary list that ends with this loop.
            const qint64 id = s.playlistId;
            const QString name = s.playlistName;
            col->addWidget(new PlaylistHeaderCard(
                s, [](const MediaCard& card) { catalogue::openTitleDetailFromCard(card); },
                [id, name] { openPublicPlaylist(id, name); },
                [ctl, id] {
                    if (ctl) ctl->unfollowPlaylist(id);
                },
                page));
        }
    }
    col->addSpacing(40);
    // An empty list gets no bar, while a list that fits on one page still gets one.
    if (!c.followed().isEmpty())
        col->addWidget(new PaginationBarLite(c.page(), c.totalPages(),
                                             [ctl](int n) {
                                                 // The page change emits changed(), so the cards and
                                                 // this bar are rebuilt with the new number.
                                                 if (ctl) ctl->goToListPage(n);
                                             }),
                       0, Qt::AlignHCenter);
    // Takes up the spare height, so a short page stays at the top.
    col->addStretch(1);
    showContent(page);
}

}  // namespace lists
