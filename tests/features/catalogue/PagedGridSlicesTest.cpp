#include "core/ContentRef.h"
#include "features/catalogue/artists/ArtistCard.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/artists/PeopleGridPage.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/listing/PosterGrid.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "features/catalogue/search/SearchResultsScreen.h"
#include "support/SettledWindow.h"
#include "support/SlicedGridOrder.h"
#include "ui/components/MediaPosterCard.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QApplication>
#include <QPointer>

using namespace catalogue;

using nlohmann::json;

namespace {

// One paged grid screen as these tests drive it: its route, the answer that fills it, the cards
// it shows and the ones its controller says it should show.
struct GridKind {
    const char* name = "";
    QString route;
    PageArgs args;
    std::string apiPath;
    // An answer of `count` items named "<prefix> <n>".
    std::function<std::string(int count, const std::string& prefix)> answer;
    // The names on the cards alive anywhere whose names start with `prefix`, in their grid's order.
    std::function<QStringList(const QString& prefix)> shown;
    // The names the controller holds for the page shown, in its order.
    std::function<QStringList(QWidget* page)> expected;
    // The cards the page holds now, in their grid's order.
    std::function<QList<QWidget*>(QWidget* page)> cards;
    // Calls `f` on each change of the page's controller, after the page redrew.
    std::function<void(QWidget* page, std::function<void()> f)> onChange;
    std::function<bool(QWidget* page)> loading;
    std::function<void(QWidget* page)> reload;
};

PageArgs searchArgs() {
    PageArgs a;
    a.text = QStringLiteral("a");
    return a;
}

std::string titleList(int count, const std::string& prefix) {
    json data = json::array();
    for (int i = 1; i <= count; ++i)
        data.push_back({{"id", 5000 + i},
                        {"title", prefix + " " + std::to_string(i)},
                        {"image", ""},
                        {"rating", "7.2"},
                        {"genres", {"درام"}}});
    return FakeService::envelope(data);
}

std::string peopleList(int count, const std::string& prefix) {
    json data = json::array();
    for (int i = 1; i <= count; ++i) data.push_back({{"id", 7000 + i}, {"name", prefix + " " + std::to_string(i)}});
    return FakeService::envelope(data);
}

PosterGrid* gridOf(QWidget* page) { return page->findChild<PosterGrid*>(); }

QStringList posterTitles(const QString& prefix) {
    QStringList out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* grid = qobject_cast<PosterGrid*>(w))
            for (MediaPosterCard* card : grid->cards())
                if (card->props().title.startsWith(prefix)) out.append(card->props().title);
    return out;
}

QStringList artistNames(const QString& prefix) {
    QStringList out;
    // Made in the grid's order: the children's order is the cards' order.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* page = qobject_cast<PeopleGridPage*>(w))
            for (ArtistCard* card : page->cards())
                if (card->person().name.startsWith(prefix)) out.append(card->person().name);
    // A card whose page is already gone still counts.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* card = qobject_cast<ArtistCard*>(w);
            card && card->person().name.startsWith(prefix) && !out.contains(card->person().name))
            out.append(card->person().name);
    return out;
}

std::vector<GridKind> gridKinds() {
    GridKind search;
    search.name = "search";
    search.route = routes::searchResults;
    search.args = searchArgs();
    search.apiPath = kSearchRoute;
    search.answer = titleList;
    search.shown = posterTitles;
    search.expected = [](QWidget* page) {
        QStringList out;
        for (const MediaCard& c : qobject_cast<SearchResultsScreen*>(page)->controller()->pageItems())
            out.append(c.title);
        return out;
    };
    search.cards = [](QWidget* page) {
        QList<QWidget*> out;
        if (PosterGrid* grid = gridOf(page))
            for (MediaPosterCard* c : grid->cards()) out.append(c);
        return out;
    };
    search.onChange = [](QWidget* page, std::function<void()> f) {
        QObject::connect(qobject_cast<SearchResultsScreen*>(page)->controller(), &SearchResultsController::changed,
                         page, f);
    };
    search.loading = [](QWidget* page) { return qobject_cast<SearchResultsScreen*>(page)->controller()->loading(); };
    search.reload = [](QWidget* page) { qobject_cast<SearchResultsScreen*>(page)->controller()->loadSearchResults(); };

    GridKind actors;
    actors.name = "actors";
    actors.route = routes::actors;
    actors.apiPath = "/api/v2/api_artists.php";
    actors.answer = peopleList;
    actors.shown = artistNames;
    actors.expected = [](QWidget* page) {
        QStringList out;
        for (const PersonRef& p : qobject_cast<PeopleGridPage*>(page)->controller()->pageItems()) out.append(p.name);
        return out;
    };
    actors.cards = [](QWidget* page) {
        QList<QWidget*> out;
        for (ArtistCard* c : qobject_cast<PeopleGridPage*>(page)->cards()) out.append(c);
        return out;
    };
    actors.onChange = [](QWidget* page, std::function<void()> f) {
        QObject::connect(qobject_cast<PeopleGridPage*>(page)->controller(), &ArtistsListController::changed, page, f);
    };
    actors.loading = [](QWidget* page) { return qobject_cast<PeopleGridPage*>(page)->controller()->loading(); };
    actors.reload = [](QWidget* page) { qobject_cast<PeopleGridPage*>(page)->controller()->loadArtists(); };
    return {search, actors};
}

class PagedGridSlicesTest : public CatalogueTest, public ::testing::WithParamInterface<int> {
protected:
    const GridKind kind = gridKinds()[size_t(GetParam())];
    ScopedListingPageSize pageSize{30};

    // Runs `f` on each change of the page's controller once its load is over, after the page redrew.
    void onLoaded(QWidget* page, std::function<void()> f) {
        kind.onChange(page, [this, page, f = std::move(f)] {
            if (!kind.loading(page)) f();
        });
    }
};

TEST_P(PagedGridSlicesTest, AnAnswerShowsItsFirstCardsAtOnceThenTheWholePageInOrder) {
    service.overrideRoute(kind.apiPath, RouteOverride::answer(200, kind.answer(40, "Whole")));
    Harness h(QSize(1280, 800));
    QWidget* page = openRoute(h, kind.route, kind.args);
    ASSERT_TRUE(page);
    QList<int> cardsAtAnswer;
    onLoaded(page, [&] { cardsAtAnswer.append(int(kind.cards(page).size())); });
    ASSERT_TRUE(waitUntil([&] { return !kind.loading(page); }, 10000));
    const QStringList whole = kind.expected(page);
    ASSERT_GE(whole.size(), 15);
    ASSERT_TRUE(waitUntil([&] { return kind.shown(QStringLiteral("Whole")) == whole; }, 15000))
        << kind.shown(QStringLiteral("Whole")).size();
    // The answer made its first cards in its own turn; the rest came in later turns.
    ASSERT_EQ(cardsAtAnswer.size(), 1);
    EXPECT_GT(cardsAtAnswer[0], 0);
    EXPECT_LT(cardsAtAnswer[0], whole.size());

    // Laid out in reading order: from the right along a row, rows one under another, none overlapping.
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), QStringLiteral("paged_grid_slices_") + QString::fromLatin1(kind.name));
    const QList<QWidget*> cards = kind.cards(page);
    ASSERT_EQ(cards.size(), whole.size());
    expectRightToLeftGridOrder(cards, page, page->rect());
}

TEST_P(PagedGridSlicesTest, LeavingThePageWhileCardsAreMadeStopsMakingThem) {
    service.overrideRoute(kind.apiPath, RouteOverride::answer(200, kind.answer(40, "Left")));
    Harness h(QSize(1280, 800));
    QPointer<QWidget> page = openRoute(h, kind.route, kind.args);
    ASSERT_TRUE(page);
    int madeWhenLeft = -1;
    // Back as soon as the answer made its first cards.
    onLoaded(page, [&] {
        if (madeWhenLeft >= 0) return;
        madeWhenLeft = int(kind.cards(page).size());
        AppServices::instance().navigationService->popPage();
    });
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }, 10000));
    EXPECT_GT(madeWhenLeft, 0);
    // Turns enough for every slice left of the page: none is made.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_TRUE(kind.shown(QStringLiteral("Left")).isEmpty()) << kind.shown(QStringLiteral("Left")).size();
}

TEST_P(PagedGridSlicesTest, ANewerAnswerReplacesTheCardsBeingMadeForAnOlderOne) {
    service.overrideRoute(kind.apiPath, RouteOverride::answer(200, kind.answer(40, "Old")));
    Harness h(QSize(1280, 800));
    QWidget* page = openRoute(h, kind.route, kind.args);
    ASSERT_TRUE(page);
    int oldMade = -1;
    // Once the first answer made its first cards, the page loads again and gets another list.
    onLoaded(page, [&] {
        if (oldMade >= 0) return;
        oldMade = int(kind.shown(QStringLiteral("Old")).size());
        service.overrideRoute(kind.apiPath, RouteOverride::answer(200, kind.answer(40, "New")));
        kind.reload(page);
    });
    ASSERT_TRUE(waitUntil([&] { return oldMade >= 0 && !kind.loading(page); }, 10000));
    EXPECT_GT(oldMade, 0);
    const QStringList fresh = kind.expected(page);
    ASSERT_TRUE(waitUntil([&] { return kind.shown(QStringLiteral("New")) == fresh; }, 15000))
        << kind.shown(QStringLiteral("New")).size();
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(kind.shown(QStringLiteral("New")), fresh);
    EXPECT_TRUE(kind.shown(QStringLiteral("Old")).isEmpty()) << kind.shown(QStringLiteral("Old")).size();
}

INSTANTIATE_TEST_SUITE_P(Pages, PagedGridSlicesTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(gridKinds()[size_t(info.param)].name);
                         });

}  // namespace
