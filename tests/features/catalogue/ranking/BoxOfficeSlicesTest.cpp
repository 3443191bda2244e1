#include "core/ClientPaging.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeScreen.h"
#include "features/catalogue/ranking/RankingModels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QApplication>
#include <QLayout>
#include <QPointer>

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

// A card's place in the list that holds it, -1 when none does.
int placeInList(QWidget* card) {
    if (!card->parentWidget()) return -1;
    for (QLayout* list : card->parentWidget()->findChildren<QLayout*>())
        if (const int at = list->indexOf(card); at >= 0) return at;
    return -1;
}

// The titles of the box-office cards alive anywhere, in the order of their page's list.
QStringList cardTitles() {
    QStringList out;
    QList<QWidget*> cards;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("box-office-card")) cards.append(w);
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return placeInList(a) < placeInList(b); });
    for (QWidget* card : cards)
        if (auto* title = card->findChild<ClampedText*>(QStringLiteral("box-office-title"))) out.append(title->text());
    return out;
}

QStringList expectedTitles(int count, const QString& prefix) {
    QStringList out;
    for (int i = 1; i <= std::min(count, kMostItemsShownWhole); ++i) out.append(prefix + u' ' + QString::number(i));
    return out;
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
    QList<int> cardsAtChange;
};

TEST_F(BoxOfficeSlicesTest, ALongChartShowsAtOnceAndFillsInWhole) {
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(150, "Chart")));
    Harness h(QSize(1280, 800));
    auto* screen = qobject_cast<BoxOfficeScreen*>(openRoute(h, routes::boxOffice));
    ASSERT_TRUE(screen);
    countCardsOnEachChange(screen);
    const QStringList whole = expectedTitles(150, QStringLiteral("Chart"));
    ASSERT_TRUE(waitUntil([&] { return cardTitles() == whole; }, 15000)) << cardTitles().size();
    // The answer made its first slice of cards in its own turn; the others came after.
    ASSERT_FALSE(cardsAtChange.isEmpty());
    EXPECT_GT(cardsAtChange.last(), 0);
    EXPECT_LT(cardsAtChange.last(), 24);
    // Laid out one under another in the list, inside the page's width.
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QList<QWidget*> cards;
    for (QWidget* w : screen->findChildren<QWidget*>(QStringLiteral("box-office-card"))) cards.append(w);
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    ASSERT_EQ(cards.size(), kMostItemsShownWhole);
    savePicture(h.window.get(), QStringLiteral("box_office_long_chart"));
    for (int i = 1; i < cards.size(); ++i) {
        EXPECT_GE(cards[i]->y(), cards[i - 1]->geometry().bottom()) << i;
        EXPECT_GT(cards[i]->height(), 0) << i;
        EXPECT_LE(cards[i]->width(), screen->width()) << i;
    }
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
    ASSERT_LT(cardTitles().size(), kMostItemsShownWhole);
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
    const QStringList fresh = expectedTitles(100, QStringLiteral("New"));
    ASSERT_TRUE(waitUntil([&] { return cardTitles() == fresh; }, 15000)) << cardTitles().size();
    // A load whose answer comes after a newer one's changes nothing.
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Late")));
    appMedia()->boxOfficeCache()->clear();
    auto hold = service.holdRoute(kBoxOfficeRoute);
    c->loadBoxOffice();
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));
    service.overrideRoute(kBoxOfficeRoute, RouteOverride::answer(200, chart(100, "Newest")));
    appMedia()->boxOfficeCache()->clear();
    c->loadBoxOffice();
    const QStringList newest = expectedTitles(100, QStringLiteral("Newest"));
    ASSERT_TRUE(waitUntil([&] { return cardTitles() == newest; }, 15000)) << cardTitles().size();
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
    ASSERT_LT(cardTitles().size(), kMostItemsShownWhole);
    // To a phone's width and back: the page is drawn again for each.
    QPointer<QWidget> drawn = screen->findChild<QWidget*>(QStringLiteral("page-content"));
    h.window->resize(420, 800);
    ASSERT_TRUE(waitUntil([&] { return drawn.isNull(); }));
    h.window->resize(1280, 800);
    const QStringList whole = expectedTitles(100, QStringLiteral("Resized"));
    ASSERT_TRUE(waitUntil([&] { return cardTitles() == whole; }, 15000)) << cardTitles().size();
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(cardTitles(), whole);
}

}  // namespace
