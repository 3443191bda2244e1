#include "features/catalogue/search/SearchResultsScreen.h"

#include "features/catalogue/filter/AdvancedFilterSheet.h"
#include "features/catalogue/listing/ListingPage.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "ui/components/SortSheet.h"
#include "ui/foundation/ResponsiveScope.h"

#include <QPointer>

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
    refresh();
}

void SearchResultsScreen::refresh() {
    SearchResultsController* c = controller_;
    if (c->loading()) return showLoadingPage();
    QPointer<SearchResultsController> ctl(c);
    ListingPageView v;
    v.title = c->title();
    v.emptyText = QStringLiteral("عنوانی یافت نشد.");
    v.count = int(c->items().size());
    v.error = c->error();
    v.pageItems = c->pageItems();
    v.page = c->page();
    v.totalPages = c->totalPages();
    v.onFilter = [ctl] {
        if (!ctl) return;
        showAdvancedFilterSheet(
            ctl->genre(), ctl->minImdb(),
            [ctl](const QString& genre, int minimum) {
                if (ctl) ctl->setFilter(genre, minimum);
            },
            true);
    };
    v.onSort = [ctl] {
        if (!ctl) return;
        showSortSheet(ctl->sort(), [ctl](const QString& label) {
            if (ctl) ctl->setSort(label);
        });
    };
    v.onPage = [ctl](int n) {
        if (ctl) ctl->setPage(n);
    };
    v.onPrevious = [ctl] {
        if (ctl) ctl->previousPage();
    };
    v.onNext = [ctl] {
        if (ctl) ctl->nextPage();
    };
    v.onRetry = [ctl] {
        if (ctl) ctl->loadSearchResults();
    };
    showContent(buildListingPage(v, this));
}
