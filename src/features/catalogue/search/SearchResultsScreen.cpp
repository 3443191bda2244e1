/*
 * Shows a results controller's state as a listing page. initScreen connects the controller's
 * signal and the responsive scope to refresh, which shows either the loading page or a listing
 * newly built from the controller. Sorting, paging and requests stay with the controller.
 */
#include "features/catalogue/search/SearchResultsScreen.h"

#include "features/catalogue/listing/ServerListingView.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "ui/foundation/ResponsiveScope.h"

#include <QPointer>

namespace catalogue {

SearchResultsScreen::SearchResultsScreen(QString query, std::optional<SearchFilter> filter,
                                         SearchResultsController* controller, QWidget* parent)
    : CataloguePage(parent), query_(std::move(query)), filter_(std::move(filter)), controller_(controller) {
    setObjectName(QStringLiteral("search-results"));
}

SearchResultsScreen::~SearchResultsScreen() = default;

void SearchResultsScreen::initScreen() {
    // The controller works on its own copy; the screen's filter never changes.
    connect(controller_, &SearchResultsController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller began loading in its constructor, before this connection existed, so the
    // current state is drawn once by hand.
    refresh();
}

void SearchResultsScreen::refresh() {
    SearchResultsController* c = controller_;
    if (c->loading()) return showLoadingPage();
    ListingPageView v = listingPageViewOf(c, c->title(), QStringLiteral("عنوانی یافت نشد."), true);
    // The retry callback is stored in the view, so it checks that the controller still exists.
    QPointer<SearchResultsController> ctl(c);
    v.onRetry = [ctl] {
        if (ctl) ctl->loadSearchResults();
    };
    showContent(buildListingPage(v, this));
}

}  // namespace catalogue
