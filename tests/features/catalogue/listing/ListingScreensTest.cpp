/*
 * Drives the search results, filtered listing and genre listing pages in a test window against a
 * fake service, checking both what is shown and what was requested. A test opens its page by
 * route, or builds it around a controller of its own, waits until the data is in and the window is
 * quiet, and then reads the grid, page bar, header and page key. Answers are shaped by holding or
 * overriding a route, which has to be set before the action that sends the request. Geometry and
 * pictures are taken after the settling waits, because positions mean little before the layout is
 * done.
 */
#include "core/TextUtils.h"
#include "support/WaitsForAnswers.h"

#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/filter/AdvancedFilterSheet.h"
#include "features/catalogue/filter/AdvancedFilterSheetController.h"
#include "features/catalogue/listing/FilteredListingController.h"
#include "features/catalogue/listing/FilteredListingScreen.h"
#include "features/catalogue/listing/FilterResultCache.h"
#include "features/catalogue/listing/GenreListingController.h"
#include "features/catalogue/listing/GenreListingScreen.h"
#include "features/catalogue/listing/ListingFilterBar.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/listing/ListingResultsHeader.h"
#include "features/catalogue/listing/PosterGrid.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "features/catalogue/search/SearchResultsScreen.h"
#include "ui/components/FilterSortButton.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

using namespace catalogue;

using nlohmann::json;

namespace {

class ListingScreensTest : public CatalogueTest {
protected:
    // Both lookups search the page afresh on every call and give null when there is no such child.
    // The tests read that null as "no grid" or "no bar", and call again after a reload instead of
    // keeping a pointer, since the page may replace the widget.
    static PosterGrid* gridOf(QWidget* page) { return page->findChild<PosterGrid*>(); }
    static PaginationBar* barOf(QWidget* page) { return page->findChild<PaginationBar*>(); }
};

TEST_F(ListingScreensTest, SearchResultsGridAndPageBarAtDesktopWidth) {
    ScopedListingPageSize thirty(30);
    Harness h(QSize(1400, 1000));
    PageArgs args;
    args.text = QStringLiteral("a");
    // The answer held back, so that the loading state is there to be seen.
    auto search = service.holdRoute(kSearchRoute);
    auto* screen = qobject_cast<SearchResultsScreen*>(openRoute(h, routes::searchResults, args));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->showsLoading());
    // Once the service holds the request it has really been sent, so the second loading check
    // covers the time under way and not just the moment before sending.
    ASSERT_TRUE(waitUntil([&] { return search->held(); }, 10000));
    EXPECT_TRUE(screen->showsLoading());
    search->release();
    // Waiting for the flag and the grid together avoids relying on which of the two comes first.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && gridOf(screen); }, 10000));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_EQ(screen->pageDescriptor().key, QStringLiteral("search_results_a"));
    EXPECT_EQ(screen->pageDescriptor().title, QStringLiteral("جستجو"));
    auto* header = screen->findChild<ListingResultsHeader*>();
    ASSERT_NE(header, nullptr);
    // The query sits inside a right-to-left title, so the expected text passes it through
    // ltrIsolate as well instead of appending the bare letter.
    EXPECT_EQ(header->title(), QStringLiteral("جستجو: ") + ltrIsolate(QStringLiteral("a")));
    const int n = int(screen->controller()->items().size());
    // More than 30 matches are needed for a second page to exist; the card count and setPage(2)
    // below build on it.
    ASSERT_GT(n, 30);
    EXPECT_EQ(header->countText(), QString::number(n) + QStringLiteral(" نتیجه"));
    EXPECT_EQ(gridOf(screen)->cards().size(), 30);
    ASSERT_NE(barOf(screen), nullptr);
    // Rounds up to whole pages: 31 matches give 60 / 30 = 2, 60 give 89 / 30 = 2, and 61 give 90 /
    // 30 = 3.
    EXPECT_EQ(barOf(screen)->totalPages(), (n + 29) / 30);
    // The first card at the right, rows 20 apart, cells 1.61875 times as high as wide.
    const auto cards = gridOf(screen)->cards();
    const int cols = gridOf(screen)->columns();
    EXPECT_GT(cards[0]->x(), cards[1]->x());
    // The tolerance is needed because heights are whole pixels: a width of 200 asks for 323.75,
    // which no height can meet exactly.
    EXPECT_NEAR(cards[0]->height(), cards[0]->width() * 1.61875, 1.5);
    // The card at index cols is the first of the second row, so this measures from the bottom of
    // the card above it to its top.
    EXPECT_EQ(cards[cols]->y() - (cards[0]->y() + cards[0]->height()), 20);
    // The second card lies to the left of the first, so the gap runs from the right edge of card 1
    // to the left edge of card 0.
    EXPECT_NEAR(cards[0]->x() - (cards[1]->x() + cards[1]->width()), 15, 1);
    savePicture(h.window.get(), QStringLiteral("search-results-desktop"));
    screen->controller()->setPage(2);
    // Page 2 holds the remainder, for example 15 cards of 45. This needs the service's data to
    // give at most 60 matches for "a"; with more, page 2 would be full and the wait would run out.
    ASSERT_TRUE(waitUntil([&] { return gridOf(screen) && gridOf(screen)->cards().size() == n - 30; }));
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), QStringLiteral("search-results-desktop-page2"));
}

TEST_F(ListingScreensTest, FilteredListingAtMobileWidthAndItsRetry) {
    ScopedListingPageSize ten(10);
    // The service gets a new result cache, so the first load cannot be met by answers left over
    // from another test.
    auto* media = new MediaService(&*AppServices::instance().mediaApi, nullptr, new FilterResultCache);
    auto* controller = new FilteredListingController(MediaType::movie, media);
    Harness h(QSize(420, 860));
    auto* screen = createTrackedScreen<FilteredListingScreen>(
        MediaType::movie, QStringLiteral("فیلم ها"), QStringLiteral("هیچ عنوانی با این فیلترها یافت نشد"), controller);
    AppServices::instance().navigationService->pushPage(screen);
    ASSERT_TRUE(waitUntil([&] { return h.top() == screen && gridOf(screen); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_EQ(screen->pageDescriptor().key, QStringLiteral("media_list_movie"));
    EXPECT_EQ(gridOf(screen)->cards().size(), 10);
    EXPECT_EQ(gridOf(screen)->columns(), 2);
    savePicture(h.window.get(), QStringLiteral("filtered-listing-mobile"));

    service.overrideRoute("/api/v2/api_filter.php", RouteOverride{500});
    // The error can show only if this load asks the service again instead of reusing the first
    // load's answer.
    controller->load(true);
    QPushButton* retry = nullptr;
    // The assignment inside the condition is intended: it keeps the button for the click below,
    // and its non-null value ends the wait.
    ASSERT_TRUE(waitUntil([&] { return (retry = screen->findChild<QPushButton*>(QStringLiteral("listing-retry"))); }));
    EXPECT_EQ(barOf(screen), nullptr);
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), QStringLiteral("filtered-listing-error-mobile"));
    // The override has to go before the click, or the retry would meet the same 500. The count is
    // taken after that, so the difference is the click's own request.
    service.clearOverrides();
    const auto before = service.requestsTo("/api/v2/api_filter.php").size();
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return gridOf(screen) != nullptr; }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_filter.php").size(), before + 1);
    delete screen;  // the owner's controller and service outlive it here
    // The controller was built on media, so it is deleted before it.
    delete controller;
    delete media;
}

TEST_F(ListingScreensTest, GenreListingRouteEmptyTextAndNoPageBar) {
    Harness h(QSize(1280, 800));
    PageArgs args;
    args.data = json{{"title", "انیمه های ورزشی"}, {"type", "anime"}, {"genre", "ورزشی"}};
    // Set before the route is opened, because the page sends its request on opening.
    service.overrideRoute("/api/v2/api_filter.php", RouteOverride{200, FakeService::envelope(json::array())});
    auto* screen = qobject_cast<GenreListingScreen*>(openRoute(h, routes::genreListing, args));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_EQ(screen->pageDescriptor().key, QStringLiteral("category_result_anime_ورزشی"));
    EXPECT_EQ(screen->pageDescriptor().title, QStringLiteral("انیمه های ورزشی"));
    EXPECT_EQ(service.requestsTo("/api/v2/api_filter.php").back().queryValue("type"), "anime");
    // An empty answer leaves no grid and no page bar at all, rather than empty ones; the header
    // stays and counts 0.
    EXPECT_EQ(gridOf(screen), nullptr);
    EXPECT_EQ(barOf(screen), nullptr);
    bool shown = false;
    for (QLabel* l : screen->findChildren<QLabel*>())
        shown = shown || l->text() == QStringLiteral("هیچ عنوانی در این دسته یافت نشد");
    EXPECT_TRUE(shown);
    EXPECT_EQ(screen->findChild<ListingResultsHeader*>()->countText(), QStringLiteral("0 نتیجه"));
}

TEST_F(ListingScreensTest, TheFilterSheetRoundTripsIntoTheResults) {
    Harness h(QSize(1280, 860));
    PageArgs args;
    args.text = QStringLiteral("Harbor");
    auto* screen = qobject_cast<SearchResultsScreen*>(openRoute(h, routes::searchResults, args));
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && gridOf(screen); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    auto* bar = screen->findChild<ListingFilterBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(static_cast<FilterSortBar*>(bar)->filterButton(), Qt::LeftButton);
    AdvancedFilterSheet* sheet = nullptr;
    // The sheet is looked up on every poll, and its genre cells are awaited too, as a sheet
    // without cells gives the loop below nothing to find.
    ASSERT_TRUE(waitUntil([&] {
        sheet = h.window->findChild<AdvancedFilterSheet*>();
        return sheet && !sheet->genreCells().isEmpty();
    }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    FilterChip* drama = nullptr;
    for (FilterChip* c : sheet->genreCells())
        if (c->text() == QStringLiteral("درام")) drama = c;
    ASSERT_NE(drama, nullptr);
    QTest::mouseClick(drama, Qt::LeftButton);
    QTest::mouseClick(sheet->imdbChips()[1], Qt::LeftButton);
    QTest::mouseClick(static_cast<QPushButton*>(sheet->applyButton()), Qt::LeftButton);
    // The loading flag is also clear before the new request starts, so the sheet's disappearance
    // is awaited along with it.
    ASSERT_TRUE(
        waitUntil([&] { return !screen->controller()->loading() && !h.window->findChild<AdvancedFilterSheet*>(); }));
    // Kept as a copy, so it does not depend on the service's record of requests.
    const RecordedRequest sent = service.requestsTo("/api/v2/api_filter.php").back();
    EXPECT_EQ(sent.queryValue("type"), "movie");
    EXPECT_EQ(sent.queryValue("genre"), "درام");
    EXPECT_EQ(sent.queryValue("min_imdb"), "5");
    // The search text travels with the filters, so they narrow the search instead of replacing it.
    EXPECT_EQ(sent.queryValue("q"), "Harbor");
    EXPECT_EQ(screen->controller()->genre(), QStringLiteral("درام"));

    // The sort sheet re-orders in place: no request.
    const auto requests = service.requests().size();
    QTest::mouseClick(static_cast<FilterSortBar*>(screen->findChild<ListingFilterBar*>())->sortButton(),
                      Qt::LeftButton);
    SortSheet* sort = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sort = h.window->findChild<SortSheet*>()) != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QTest::mouseClick(sort->tiles()[2], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->controller()->sort() == QStringLiteral("قدیمی ترین"); }));
    // Without this wait, a request sent just after the sort changed could be missed by the count.
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(service.requests().size(), requests);
}

}  // namespace
