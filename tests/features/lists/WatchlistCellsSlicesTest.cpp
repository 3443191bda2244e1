#include "core/WatchlistRepository.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/lists/common/PosterCellGrid.h"
#include "features/lists/registration/ListPages.h"
#include "features/lists/watchlist/WatchlistController.h"
#include "features/lists/watchlist/WatchlistScreen.h"
#include "support/SettledWindow.h"
#include "support/SlicedGridOrder.h"
#include "ui/components/MediaPosterCard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QApplication>
#include <QPointer>

using namespace lists;

using nlohmann::json;

namespace {

const std::string kWatchlistRoute = "/api/v2/api_watchlist_get.php";

// A watchlist of `count` titles named "<prefix> <n>".
std::string watchlist(int count, const std::string& prefix) {
    json data = json::array();
    for (int i = 1; i <= count; ++i)
        data.push_back({{"id", 6000 + i},
                        {"title", prefix + " " + std::to_string(i)},
                        {"image", ""},
                        {"rating", "7.0"},
                        {"genres", {"درام"}}});
    return FakeService::envelope(data);
}

// The titles on the watchlist cells alive anywhere whose titles start with `prefix`, in their grid's order.
QStringList cellTitles(const QString& prefix) {
    QStringList out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* grid = qobject_cast<PosterCellGrid*>(w))
            for (QWidget* cell : grid->cells())
                if (auto* card = qobject_cast<MediaPosterCard*>(cell); card && card->props().title.startsWith(prefix))
                    out.append(card->props().title);
    return out;
}

QStringList expectedTitles(const WatchlistScreen* screen) {
    QStringList out;
    for (const MediaCard& card : screen->controller()->watchlistPageItems()) out.append(card.title);
    return out;
}

class WatchlistCellsSlicesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        registerListPages();
        loginWith("tok-sara-vip");
        AppServices::instance().watchlistRepository->invalidateWatchlist();
    }
    WatchlistScreen* openWatchlist(Harness& h) {
        return qobject_cast<WatchlistScreen*>(openRoute(h, routes::watchlist, {}, 0, 15000));
    }
    // Calls `f` on each change of the screen's controller once its load is over, after the screen redrew.
    static void onLoaded(WatchlistScreen* screen, std::function<void()> f) {
        QObject::connect(screen->controller(), &WatchlistController::changed, screen, [screen, f = std::move(f)] {
            if (!screen->controller()->loading()) f();
        });
    }
};

TEST_F(WatchlistCellsSlicesTest, TheListShowsItsFirstCellsAtOnceThenTheWholePageInOrder) {
    service.overrideRoute(kWatchlistRoute, RouteOverride::answer(200, watchlist(40, "Cell")));
    auto hold = service.holdRoute(kWatchlistRoute);
    Harness h(QSize(1280, 800));
    WatchlistScreen* screen = openWatchlist(h);
    ASSERT_TRUE(screen);
    QList<int> cellsAtAnswer;
    onLoaded(screen, [&] { cellsAtAnswer.append(int(cellTitles(QStringLiteral("Cell")).size())); });
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));
    hold->release();
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }, 15000));
    const QStringList whole = expectedTitles(screen);
    ASSERT_GE(whole.size(), 10);
    ASSERT_TRUE(waitUntil([&] { return cellTitles(QStringLiteral("Cell")) == whole; }, 15000))
        << cellTitles(QStringLiteral("Cell")).size();
    // The answer made its first cells in its own turn; the rest came in later turns.
    ASSERT_FALSE(cellsAtAnswer.isEmpty());
    EXPECT_GT(cellsAtAnswer.last(), 0);
    EXPECT_LT(cellsAtAnswer.last(), whole.size());

    // In reading order: from the right along a row, rows one under another, inside the grid.
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), QStringLiteral("watchlist_cells_slices"));
    PosterCellGrid* grid = screen->grid();
    ASSERT_TRUE(grid);
    expectRightToLeftGridOrder(grid->cells(), grid, grid->rect());
}

TEST_F(WatchlistCellsSlicesTest, LeavingTheListWhileCellsAreMadeStopsMakingThem) {
    service.overrideRoute(kWatchlistRoute, RouteOverride::answer(200, watchlist(40, "Left")));
    Harness h(QSize(1280, 800));
    QPointer<WatchlistScreen> screen = openWatchlist(h);
    ASSERT_TRUE(screen);
    int madeWhenLeft = -1;
    // Back as soon as the answer made its first cells.
    onLoaded(screen, [&] {
        if (madeWhenLeft >= 0) return;
        madeWhenLeft = int(cellTitles(QStringLiteral("Left")).size());
        AppServices::instance().navigationService->popPage();
    });
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }, 15000));
    EXPECT_GT(madeWhenLeft, 0);
    // Turns enough for every cell left of the page: none is made.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_TRUE(cellTitles(QStringLiteral("Left")).isEmpty()) << cellTitles(QStringLiteral("Left")).size();
}

TEST_F(WatchlistCellsSlicesTest, ANewerListReplacesTheCellsBeingMadeForAnOlderOne) {
    service.overrideRoute(kWatchlistRoute, RouteOverride::answer(200, watchlist(40, "Old")));
    Harness h(QSize(1280, 800));
    WatchlistScreen* screen = openWatchlist(h);
    ASSERT_TRUE(screen);
    int oldMade = -1;
    // Once the first list made its first cells, the list is loaded again and another one comes.
    onLoaded(screen, [&] {
        if (oldMade >= 0) return;
        oldMade = int(cellTitles(QStringLiteral("Old")).size());
        service.overrideRoute(kWatchlistRoute, RouteOverride::answer(200, watchlist(40, "New")));
        AppServices::instance().watchlistRepository->invalidateWatchlist();
        screen->controller()->loadWatchlist();
    });
    ASSERT_TRUE(waitUntil([&] { return oldMade >= 0 && !screen->controller()->loading(); }, 15000));
    EXPECT_GT(oldMade, 0);
    ASSERT_TRUE(waitUntil([&] { return !cellTitles(QStringLiteral("New")).isEmpty(); }, 15000));
    const QStringList fresh = expectedTitles(screen);
    ASSERT_TRUE(waitUntil([&] { return cellTitles(QStringLiteral("New")) == fresh; }, 15000))
        << cellTitles(QStringLiteral("New")).size();
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(cellTitles(QStringLiteral("New")), fresh);
    EXPECT_TRUE(cellTitles(QStringLiteral("Old")).isEmpty()) << cellTitles(QStringLiteral("Old")).size();
}

}  // namespace
