/*
 * Checks that the ticket list builds a page of tiles over several turns of the event loop, and
 * that unfinished work is dropped when the user leaves or a newer list arrives. Each test
 * overrides the tickets route with twelve tickets under its own title prefix, holds the answer,
 * opens the list, hooks onLoaded to the controller and only then releases. The hook notes how many
 * tiles exist in the turn of the answer, and in two tests it also leaves the page or reloads from
 * there. Afterwards extra turns are run, so that tiles made late would be found.
 */
#include "features/lists/support/TicketsController.h"
#include "features/lists/support/TicketsScreen.h"
#include "features/lists/support/TicketTile.h"
#include "ListsScreenFixture.h"
#include "support/SettledWindow.h"
#include "ui/components/PaginationBar.h"

#include <nlohmann/json.hpp>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace lists;

using nlohmann::json;

namespace {

// `count` tickets titled "<prefix> <n>".
std::string ticketList(int count, const std::string& prefix) {
    // Ids count from 1, statuses run through 0, 1 and 2, and the day stays one digit after the
    // "0": i = 8 gives 09 and i = 9 gives 01.
    json data = json::array();
    for (int i = 1; i <= count; ++i)
        data.push_back({{"id", i},
                        {"title", prefix + " " + std::to_string(i)},
                        {"description", "متن تیکت شماره " + std::to_string(i)},
                        {"date", "1403/01/0" + std::to_string(1 + i % 9)},
                        {"status", i % 3}});
    return json{{"status", "success"}, {"data", data}}.dump();
}

// The titles of the ticket tiles alive anywhere whose titles start with `prefix`.
QStringList tileTitles(const QString& prefix) {
    // Goes through all widgets of the application, so tiles are found even when the screen no
    // longer lists them. allWidgets() has no fixed order, hence the sort, which goes by text:
    // "Tile 10" would come before "Tile 2".
    QStringList out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* tile = qobject_cast<TicketTile*>(w); tile && tile->titleLabel()->text().startsWith(prefix))
            out.append(tile->titleLabel()->text());
    out.sort();
    return out;
}

// Keeps the screen's own order, so comparing with expectedTitles checks the order as well as the
// content.
QStringList titlesOf(const TicketsScreen* screen) {
    QStringList out;
    for (TicketTile* tile : screen->tiles()) out.append(tile->titleLabel()->text());
    return out;
}

// Both ends are included: 11 to 12 gives two titles.
QStringList expectedTitles(const QString& prefix, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out.append(prefix + u' ' + QString::number(i));
    return out;
}

class TicketTilesSlicesTest : public ListsScreenTest {
protected:
    void SetUp() override {
        ListsScreenTest::SetUp();
        loginWith(sample::kVipToken);
    }
    TicketsScreen* openList() {
        // The fixture keeps a share, so the controller can still be reached from a hook while the
        // screen goes away. onLoaded uses this member, so openList has to run first.
        controller = std::make_shared<TicketsController>(TicketsController::Dependencies{profile.get(), {}});
        auto* screen = createTrackedScreen<TicketsScreen>(controller);
        push(screen);
        return screen;
    }
    // Calls `f` on each change of the controller once its load is over, after the screen redrew.
    void onLoaded(TicketsScreen* screen, std::function<void()> f) {
        // Direct slots run in the order they were connected, so this one comes after those the
        // screen connected while it was built. With the screen as context, the connection ends
        // when the screen is destroyed.
        QObject::connect(controller.get(), &TicketsController::changed, screen, [this, f = std::move(f)] {
            if (!controller->loading()) f();
        });
    }
    std::shared_ptr<TicketsController> controller;
};

TEST_F(TicketTilesSlicesTest, APageShowsItsFirstTilesAtOnceThenEveryTileInOrder) {
    service.overrideRoute(account::kTicketsPath.toStdString(), RouteOverride::answer(200, ticketList(12, "Tile")));
    // Without the hold the answer could arrive before onLoaded is connected, and the count of that
    // turn would be missed.
    auto hold = service.holdRoute(account::kTicketsPath.toStdString());
    TicketsScreen* screen = openList();
    QList<int> tilesAtAnswer;
    onLoaded(screen, [&] { tilesAtAnswer.append(int(screen->tiles().size())); });
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    hold->release();
    const QStringList first = expectedTitles(QStringLiteral("Tile"), 1, 5);
    ASSERT_TRUE(waitUntil([&] { return titlesOf(screen) == first; }, 10000))
        << titlesOf(screen).join(u',').toStdString();
    // The answer made its first tiles in its own turn; the others came in later turns.
    ASSERT_EQ(tilesAtAnswer.size(), 1);
    // None would mean an empty page after the answer, and five that the whole page was built in
    // one turn.
    EXPECT_GT(tilesAtAnswer[0], 0);
    EXPECT_LT(tilesAtAnswer[0], 5);

    // One under another, inside the list, the page bar below the last.
    ASSERT_TRUE(waitForSettledWindow(&window));
    shoot("ticket_tiles_slices.png");
    const QList<TicketTile*> tiles = screen->tiles();
    for (int i = 0; i < tiles.size(); ++i) {
        // Positions are mapped to the window, so that tiles and pager compare in one coordinate
        // system whatever their parents are.
        const QRect r(tiles[i]->mapTo(&window, QPoint(0, 0)), tiles[i]->size());
        EXPECT_TRUE(tiles[i]->isVisibleTo(screen)) << i;
        EXPECT_GT(r.height(), 0) << i;
        EXPECT_GE(r.left(), 0) << i;
        EXPECT_LE(r.right(), window.width()) << i;
        if (i > 0) {
            // The mapped point lies just past the previous tile's last row. A tile at y 100 with
            // height 80 gives 180, so the next must start at 181 or lower down, with a gap between
            // them.
            EXPECT_GT(r.top(), tiles[i - 1]->mapTo(&window, QPoint(0, tiles[i - 1]->height())).y()) << i;
        }
    }
    ASSERT_NE(screen->pager(), nullptr);
    EXPECT_GT(screen->pager()->mapTo(&window, QPoint(0, 0)).y(),
              tiles.last()->mapTo(&window, QPoint(0, tiles.last()->height())).y());

    // Another page by its number: its tiles replace the first page's, whole and in order.
    QTest::mouseClick(screen->pager()->numbers()[2], Qt::LeftButton);
    // Pages one and two take tickets 1 to 10, so the third has 11 and 12.
    const QStringList third = expectedTitles(QStringLiteral("Tile"), 11, 12);
    ASSERT_TRUE(waitUntil([&] { return titlesOf(screen) == third; }, 10000))
        << titlesOf(screen).join(u',').toStdString();
    // Tiles of the first page that were still pending or waiting for deletion would show up after
    // these turns.
    ASSERT_TRUE(runQueuedTurns(20));
    EXPECT_EQ(tileTitles(QStringLiteral("Tile")), third);
}

TEST_F(TicketTilesSlicesTest, LeavingTheListWhileTilesAreMadeStopsMakingThem) {
    service.overrideRoute(account::kTicketsPath.toStdString(), RouteOverride::answer(200, ticketList(12, "Left")));
    auto hold = service.holdRoute(account::kTicketsPath.toStdString());
    QPointer<TicketsScreen> screen = openList();
    int madeWhenLeft = -1;
    // Back as soon as the answer made its first tiles.
    onLoaded(screen, [&] {
        // Only the first change counts; -1 means that none has come yet. Later ones must not pop a
        // second page.
        if (madeWhenLeft >= 0) return;
        madeWhenLeft = int(screen->tiles().size());
        navigator->pop();
    });
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    hold->release();
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }, 10000));
    EXPECT_GT(madeWhenLeft, 0);
    // Fewer than five proves that there was still work to stop when the page was left.
    EXPECT_LT(madeWhenLeft, 5);
    // Turns enough for every tile left of the page: none is made.
    ASSERT_TRUE(runQueuedTurns(20));
    EXPECT_TRUE(tileTitles(QStringLiteral("Left")).isEmpty()) << tileTitles(QStringLiteral("Left")).size();
}

TEST_F(TicketTilesSlicesTest, ANewerListReplacesTheTilesBeingMadeForAnOlderOne) {
    service.overrideRoute(account::kTicketsPath.toStdString(), RouteOverride::answer(200, ticketList(12, "Old")));
    auto hold = service.holdRoute(account::kTicketsPath.toStdString());
    TicketsScreen* screen = openList();
    int oldMade = -1;
    // Once the first list made its first tiles, the list is loaded again and another one comes.
    onLoaded(screen, [&] {
        // Without this guard the end of the second load would start a third, and so on.
        if (oldMade >= 0) return;
        oldMade = int(screen->tiles().size());
        // The new answer must be in place before the reload asks for it.
        service.overrideRoute(account::kTicketsPath.toStdString(), RouteOverride::answer(200, ticketList(12, "New")));
        controller->retryTickets();
    });
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    hold->release();
    const QStringList fresh = expectedTitles(QStringLiteral("New"), 1, 5);
    ASSERT_TRUE(waitUntil([&] { return titlesOf(screen) == fresh; }, 10000))
        << titlesOf(screen).join(u',').toStdString();
    EXPECT_GT(oldMade, 0);
    EXPECT_LT(oldMade, 5);
    ASSERT_TRUE(runQueuedTurns(20));
    EXPECT_EQ(titlesOf(screen), fresh);
    // The screen's own list was checked above; this also finds old tiles that are alive outside
    // it.
    EXPECT_TRUE(tileTitles(QStringLiteral("Old")).isEmpty()) << tileTitles(QStringLiteral("Old")).size();
}

}  // namespace
