#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeRows.h"
#include "features/catalogue/ranking/BoxOfficeScreen.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "ui/components/KeyboardFocus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace catalogue;

using nlohmann::json;

namespace {

const std::string kBoxOfficeRoute = "/api/v2/api_boxoffice.php";

// A chart of `count` rows whose titles read "<prefix> <rank>".
std::string chart(int count, const std::string& prefix) {
    json rows = json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back(json{{"rank", i},
                            {"title", prefix + " " + std::to_string(i)},
                            {"rating", "7.1"},
                            {"total", "$1.0M"},
                            {"weeks", "هفته اول"}});
    return FakeService::envelope(rows);
}

// The titles of the box-office cards alive anywhere, top to bottom.
QStringList cardTitles() {
    QList<QWidget*> cards;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("box-office-card")) cards.append(w);
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList out;
    for (QWidget* card : cards)
        if (auto* title = card->findChild<ClampedText*>(QStringLiteral("box-office-title"))) out.append(title->text());
    return out;
}

// Whether the cards alive are the chart's top rows "<prefix> 1" on, each once and in order.
bool showsTopOf(const QString& prefix) {
    const QStringList titles = cardTitles();
    for (int i = 0; i < titles.size(); ++i)
        if (titles[i] != prefix + u' ' + QString::number(i + 1)) return false;
    return !titles.isEmpty();
}

QString titleOf(const QWidget* card) {
    const auto* title = card ? card->findChild<ClampedText*>(QStringLiteral("box-office-title")) : nullptr;
    return title ? title->text() : QString();
}

// Whether `w` lies wholly inside the page's view.
bool inView(QScrollArea* scroll, const QWidget* w) {
    const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    return scroll->viewport()->rect().contains(at);
}

class BoxOfficeSlicesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        appMedia()->boxOfficeCache()->clear();
    }
    // The screen's controller changed and the screen redrawn: how many cards the page holds then.
    void countCardsOnEachChange(BoxOfficeScreen* screen) {
        QObject::connect(screen->controller(), &BoxOfficeController::changed, screen,
                         [this] { cardsAtChange.append(int(cardTitles().size())); });
    }
    BoxOfficeScreen* openChart(Harness& h, int rows, const std::string& prefix) {
        service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(rows, prefix)));
        auto* screen = qobject_cast<BoxOfficeScreen*>(openRoute(h, routes::boxOffice));
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return screen->findChild<BoxOfficeRows*>() != nullptr; }, 10000));
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        return screen;
    }
    // Runs the loop until the rows near the view are all made.
    static bool settledRows(BoxOfficeRows* rows) {
        int made = -1;
        return waitUntil(
            [&] {
                if (!runQueuedTurns(BoxOfficeRows::kRowsPerTurn * 4)) return false;
                const bool still = rows->madeCount() == made;
                made = rows->madeCount();
                return still;
            },
            15000);
    }
    QList<int> cardsAtChange;
};

TEST_F(BoxOfficeSlicesTest, ALongChartMakesOnlyTheRowsNearTheView) {
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(2000, "Chart")));
    Harness h(QSize(1280, 800));
    auto* screen = qobject_cast<BoxOfficeScreen*>(openRoute(h, routes::boxOffice));
    ASSERT_TRUE(screen);
    countCardsOnEachChange(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<BoxOfficeRows*>() != nullptr; }, 10000));
    // The answer made the top of the chart in its own turn.
    ASSERT_FALSE(cardsAtChange.isEmpty());
    EXPECT_GT(cardsAtChange.last(), 0);
    EXPECT_LE(cardsAtChange.last(), BoxOfficeRows::kRowsPerTurn);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    auto* rows = screen->findChild<BoxOfficeRows*>();
    ASSERT_TRUE(settledRows(rows));
    // The view's rows and a screen ahead: a few dozen at most of two thousand.
    QScrollArea* scroll = screen->scrollArea();
    const int step = BoxOfficeRows::kCardHeight + BoxOfficeRows::kCardGap;
    const int reach = 3 * scroll->viewport()->height() / step + 2;
    EXPECT_GE(rows->madeCount(), scroll->viewport()->height() / step);
    EXPECT_LE(rows->madeCount(), reach);
    EXPECT_TRUE(showsTopOf(QStringLiteral("Chart"))) << cardTitles().join(u',').toStdString();
    // The scroll bar spans the whole chart.
    EXPECT_GE(scroll->verticalScrollBar()->maximum(), 2000 * step - scroll->viewport()->height());
    savePicture(h.window.get(), QStringLiteral("box_office_long_chart"));
    // Laid out one under another, inside the page's width.
    QList<QWidget*> cards = screen->findChildren<QWidget*>(QStringLiteral("box-office-card"));
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    ASSERT_EQ(cards.size(), rows->madeCount());
    for (int i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->height(), BoxOfficeRows::kCardHeight) << i;
        EXPECT_LE(cards[i]->width(), screen->width()) << i;
        EXPECT_GT(cards[i]->width(), screen->width() / 2) << i;
        if (i > 0) {
            EXPECT_EQ(cards[i]->y() - cards[i - 1]->geometry().bottom() - 1, BoxOfficeRows::kCardGap) << i;
        }
    }
}

TEST_F(BoxOfficeSlicesTest, TabReadsTheChartRowByRowToItsLastRowAndBack) {
    Harness h(QSize(1280, 800));
    KeyboardFocus::install();
    h.window->activateWindow();
    QApplication::setActiveWindow(h.window.get());
    BoxOfficeScreen* screen = openChart(h, 40, "Keys");
    ASSERT_TRUE(screen);
    auto* rows = screen->findChild<BoxOfficeRows*>();
    ASSERT_TRUE(settledRows(rows));
    ASSERT_LT(rows->madeCount(), 40);
    auto focusedTitle = [] { return titleOf(QApplication::focusWidget()); };
    for (int i = 0; i < 80 && focusedTitle() != QStringLiteral("Keys 1"); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : h.window.get(), Qt::Key_Tab);
    ASSERT_EQ(focusedTitle(), QStringLiteral("Keys 1"));
    // Presses faster than the page makes rows: each goes on to the next row at once, made
    // before or not, and brings it into view.
    for (int rank = 2; rank <= 40; ++rank) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedTitle(), QStringLiteral("Keys %1").arg(rank));
        EXPECT_TRUE(inView(screen->scrollArea(), QApplication::focusWidget())) << rank;
    }
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_TRUE(inView(screen->scrollArea(), QApplication::focusWidget()));
    savePicture(h.window.get(), QStringLiteral("box_office_last_row_by_tab"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusedTitle(), QStringLiteral("Keys 39"));
}

TEST_F(BoxOfficeSlicesTest, TheWheelScrollsToTheLastRowMakingTheRowsItPasses) {
    Harness h(QSize(1280, 800));
    BoxOfficeScreen* screen = openChart(h, 120, "Wheel");
    ASSERT_TRUE(screen);
    auto* rows = screen->findChild<BoxOfficeRows*>();
    ASSERT_TRUE(settledRows(rows));
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    QWidget* viewport = screen->scrollArea()->viewport();
    const QPoint over = viewport->mapTo(h.window.get(), viewport->rect().center());
    for (int turn = 0; turn < 400 && bar->value() < bar->maximum(); ++turn) {
        wheelAt(h.window.get(), over, -120 * 5);
        // Every row the view shows is there when it settles.
        ASSERT_TRUE(settledRows(rows));
        const int top = rows->mapFrom(viewport, QPoint(0, 0)).y();
        const int step = BoxOfficeRows::kCardHeight + BoxOfficeRows::kCardGap;
        for (int i = std::max(0, top / step); i <= std::min(119, (top + viewport->height()) / step); ++i)
            ASSERT_TRUE(rows->card(i)) << "row " << i << " at " << top;
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(rows->card(119));
    EXPECT_EQ(titleOf(rows->card(119)), QStringLiteral("Wheel 120"));
    EXPECT_TRUE(inView(screen->scrollArea(), rows->card(119)));
}

TEST_F(BoxOfficeSlicesTest, LeavingThePageWhileCardsAreMadeStopsMakingThem) {
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Left")));
    Harness h(QSize(1280, 800));
    QPointer<QWidget> screen = openRoute(h, routes::boxOffice);
    ASSERT_TRUE(screen);
    auto* page = qobject_cast<BoxOfficeScreen*>(screen.data());
    // Back as soon as the answer made its first cards.
    QObject::connect(page->controller(), &BoxOfficeController::changed, page, [page] {
        if (!page->controller()->loading()) AppServices::instance().navigationService->popPage();
    });
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }, 10000));
    // Turns enough for every slice left of the chart: none is made.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_TRUE(cardTitles().isEmpty()) << cardTitles().size();
}

TEST_F(BoxOfficeSlicesTest, ANewerChartReplacesOneBeingMadeAndALateOlderOneIsDropped) {
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Old")));
    Harness h(QSize(1280, 800));
    auto* screen = qobject_cast<BoxOfficeScreen*>(openRoute(h, routes::boxOffice));
    ASSERT_TRUE(screen);
    BoxOfficeController* c = screen->controller();
    // While the first chart's cards are being made, a new load answers with another chart.
    ASSERT_TRUE(waitUntil([&] { return !cardTitles().isEmpty(); }, 10000));
    ASSERT_LT(cardTitles().size(), 100);
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "New")));
    appMedia()->boxOfficeCache()->clear();
    auto newer = service.holdRoute(kBoxOfficeRoute);
    c->loadBoxOffice();
    // While the new load is under way the ring shows: no more of the old chart's cards is made.
    const qsizetype made = cardTitles().size();
    ASSERT_TRUE(waitUntil([&] { return newer->held(); }, 10000));
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(cardTitles().size(), made);
    newer->release();
    ASSERT_TRUE(waitUntil([&] { return showsTopOf(QStringLiteral("New")); }, 15000)) << cardTitles().size();
    // A load whose answer comes after a newer one's changes nothing.
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Late")));
    appMedia()->boxOfficeCache()->clear();
    auto hold = service.holdRoute(kBoxOfficeRoute);
    c->loadBoxOffice();
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Newest")));
    appMedia()->boxOfficeCache()->clear();
    c->loadBoxOffice();
    ASSERT_TRUE(waitUntil([&] { return showsTopOf(QStringLiteral("Newest")); }, 15000)) << cardTitles().size();
    ASSERT_TRUE(settledRows(screen->findChild<BoxOfficeRows*>()));
    const QStringList newest = cardTitles();
    const size_t asked = service.requestsTo(kBoxOfficeRoute).size();
    hold->release();
    ASSERT_TRUE(waitUntil([&] { return !c->loading() && service.requestsTo(kBoxOfficeRoute).size() == asked; }));
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(cardTitles(), newest);
}

TEST_F(BoxOfficeSlicesTest, AResizeWhileCardsAreMadeDrawsTheChartOnceWhole) {
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Resized")));
    Harness h(QSize(1280, 800));
    QWidget* screen = openRoute(h, routes::boxOffice);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return !cardTitles().isEmpty(); }, 10000));
    ASSERT_LT(cardTitles().size(), 100);
    // To a phone's width and back: the page is drawn again for each.
    QPointer<QWidget> drawn = screen->findChild<QWidget*>(QStringLiteral("page-content"));
    h.window->resize(420, 800);
    ASSERT_TRUE(waitUntil([&] { return drawn.isNull(); }));
    h.window->resize(1280, 800);
    ASSERT_TRUE(waitUntil([&] { return showsTopOf(QStringLiteral("Resized")); }, 15000)) << cardTitles().size();
    ASSERT_TRUE(settledRows(qobject_cast<BoxOfficeScreen*>(screen)->findChild<BoxOfficeRows*>()));
    const QStringList whole = cardTitles();
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(cardTitles(), whole);
}

}  // namespace
