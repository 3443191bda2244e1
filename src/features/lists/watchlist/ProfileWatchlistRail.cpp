/*
 * Shows a short preview of the watchlist inside a titled panel, with a button that opens the full
 * list. Loading and drawing are kept apart: loadWatchlistRail only updates the cards and the
 * loading and error flags, and refresh then rebuilds the band from them. A change of the window's
 * layout class can therefore redraw without a request. The repository's change signal and the
 * retry button both lead back into the same load.
 */
#include "features/lists/watchlist/ProfileWatchlistRail.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/WatchlistRepository.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/common/LayoutReset.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/playlists/PlaylistPreviewRow.h"
#include "ui/components/CataloguePage.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PosterCardSize.h"
#include "ui/components/StyledButton.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QStyle>
#include <QVBoxLayout>

namespace lists {

ProfileWatchlistRail::ProfileWatchlistRail(WatchlistRepository* repository, QWidget* parent)
    : QWidget(parent), repository_(repository) {
    setObjectName(QStringLiteral("watchlist-rail"));
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    band_ = new QWidget(body);
    bandLayout_ = new QVBoxLayout(band_);
    bandLayout_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(band_);
    ButtonStyle text = buttonStyles::textLink();
    text.fontPx = 14;
    showAll_ = new StyledButton(QStringLiteral("مشاهده همه"), text, body);
    showAll_->setObjectName(QStringLiteral("watchlist-show-all"));
    showAll_->setFixedHeight(48);
    connect(showAll_, &QAbstractButton::clicked, this, [] {
        // With no page made for the route, the click does nothing.
        if (QWidget* page = createPage(routes::watchlist))
            appNavigation().pushPage(page, NavigationService::PushOptions{false, listTimings().railOpenListMs});
    });
    col->addWidget(showAll_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 0, 20, 0);
    outer->addWidget(new TitledPanel(QStringLiteral("لیست تماشا"), QStringLiteral("assets/icons/bookmark.svg"), body,
                                     QMargins(14, 28, 14, 6), {}, this));
    // A rail without a repository is allowed: it has nothing to listen to, and its load ends at
    // once.
    if (repository_) connect(repository_, &WatchlistRepository::revisionChanged, this, [this] { loadWatchlistRail(); });
    // The cards take the size of the window's layout class: a change of class builds them again.
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The first draw shows the spinner, because loading_ starts as true. The load comes after it
    // and may finish inside the call when there is no session, which draws the band a second time.
    refresh();
    loadWatchlistRail();
}

// Counted from the card widgets found at any depth under the band, not from items_, which can hold
// more cards than the kMaxCards shown.
int ProfileWatchlistRail::shownCardCount() const { return int(band_->findChildren<MediaPosterCard*>().size()); }

void ProfileWatchlistRail::loadWatchlistRail() {
    auto done = [this] {
        loading_ = false;
        refresh();
    };
    // Without a repository or a session no request is sent. An earlier one is dropped, so that its
    // late answer does not overwrite this result, and done still runs to take the spinner away.
    if (!repository_ || !hasSessionToken()) {
        loads_.drop();
        return done();
    }
    loads_.run(
        this, repository_->getWatchlist(),
        [this, done](const QList<MediaCard>& cards) {
            // Only a success replaces the cards and clears the error. The failure branch leaves
            // items_ alone, which lets refresh keep showing the cards it has.
            items_ = cards;
            error_ = false;
            done();
        },
        [this, done](const QString& error) {
            logLine(QStringLiteral("Error fetching watchlist: ") + error);
            error_ = true;
            done();
        });
}

void ProfileWatchlistRail::refresh() {
    // The retry callback below calls refresh from inside the view that is being cleared here, so
    // the old content has to outlive this call.
    clearLayoutLater(bandLayout_);
    // As high as a card with its title, and the bar that scrolls the cards, for the layout shown now.
    band_->setFixedHeight(int(posterCardHeight(band_)) + 11 + band_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Loading is tested first because error_ stays true during a retry, until an answer arrives;
    // otherwise the failure view would hide the spinner.
    if (loading_) {
        bandLayout_->addWidget(new PageLoadingIndicator(theme::color(theme::kAccent), band_));
    } else if (error_ && items_.isEmpty()) {
        // Cards already shown stay on a failed reload; with none, the failure is said, not an empty list.
        bandLayout_->addWidget(new LoadFailedView(
            [this] {
                // Only a retry turns the spinner on again. Reloads from the repository's signal
                // leave loading_ as it is, so the cards do not flicker away.
                loading_ = true;
                refresh();
                loadWatchlistRail();
            },
            QStringLiteral("لیست تماشا بارگذاری نشد؛ ارتباط با سرور برقرار نشد"), true, band_));
    } else if (items_.isEmpty()) {
        bandLayout_->addWidget(centredMessage(QStringLiteral("هنوز فیلمی به لیست تماشا اضافه نکردید."), 14,
                                              theme::color(theme::kOnSurface, 153), 100));
    } else {
        bandLayout_->addWidget(new PlaylistPreviewRow(
            items_,
            [](const MediaCard& card) {
                if (QWidget* page = createPage(routes::titleDetail, titleDetailArgs(card)))
                    appNavigation().pushPage(page,
                                             NavigationService::PushOptions{false, listTimings().railOpenTitleMs});
            },
            kMaxCards, QString(), band_));
    }
}

}  // namespace lists
