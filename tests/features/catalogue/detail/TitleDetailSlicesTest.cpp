#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/TitleDetailController.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/catalogue/info/TitleFactsCard.h"
#include "features/lists/playlists/TitleListsSection.h"
#include "features/player/links/LinkVersionCard.h"
#include "features/player/links/LinkViews.h"
#include "GrownAnswers.h"
#include "ui/components/CatalogueViews.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

using namespace catalogue;

using nlohmann::json;

namespace {

const std::string kDetailRoute = "/api/v2/api_detail.php";
constexpr int kSeries = 3025;
constexpr int kLong = 300;

void clickCentre(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The names of the cast tiles alive anywhere.
QStringList castNames() {
    QStringList out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* tile = qobject_cast<CastMemberTile*>(w)) out.append(tile->person().name);
    return out;
}

class TitleDetailSlicesTest : public CatalogueTest {
protected:
    // The series' own detail with a cast (named "<cast> <i>") and a season of `kLong` each.
    std::string longDetail(const std::string& castName = "Actor") {
        RecordedRequest asked;
        asked.method = "GET";
        asked.path = kDetailRoute;
        asked.query = {{"id", std::to_string(kSeries)}};
        json doc = json::parse(replayedAnswer(service, asked));
        json& data = doc["data"];
        json actors = json::array();
        for (int i = 1; i <= kLong; ++i)
            actors.push_back({{"id", 7000 + i}, {"name", castName + " " + std::to_string(i)}});
        data["actors"] = actors;
        const json link = data["downloads"].front();
        json links = json::array();
        for (int i = 1; i <= kLong; ++i) {
            json l = link;
            l["id"] = 900000 + i;
            l["season"] = 1;
            l["episode"] = i;
            links.push_back(l);
        }
        data["downloads"] = links;
        return doc.dump();
    }

    // The series' own detail under another title.
    std::string titledDetail(const std::string& title) {
        RecordedRequest asked;
        asked.method = "GET";
        asked.path = kDetailRoute;
        asked.query = {{"id", std::to_string(kSeries)}};
        json doc = json::parse(replayedAnswer(service, asked));
        doc["data"]["title"] = title;
        doc["data"]["title_fa"] = title;
        return doc.dump();
    }

    // Opens the series' page; `onPage` runs on the change that first shows the page, right after the
    // screen's own handling of it: while the sections below the tab bar are still to be built.
    TitleDetailScreen* openWhileBuilt(Harness& h, std::function<void(TitleDetailScreen*)> onPage) {
        openTitleDetail(ContentRef(json{{"id", kSeries}, {"title", "card"}}));
        EXPECT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() != nullptr; }));
        TitleDetailScreen* s = h.topAs<TitleDetailScreen>();
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(s->controller(), &TitleDetailController::changed, s, [s, onPage, once] {
            if (s->shownState() != "page") return;
            QObject::disconnect(*once);
            onPage(s);
        });
        return s;
    }

    TitleDetailScreen* open(Harness& h) {
        openTitleDetail(ContentRef(json{{"id", kSeries}, {"title", "card"}}));
        EXPECT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() != nullptr; }));
        TitleDetailScreen* s = h.topAs<TitleDetailScreen>();
        EXPECT_TRUE(waitUntil([&] { return s->shownState() != "loading"; }));
        return s;
    }
};

TEST_F(TitleDetailSlicesTest, ALongCastAndALongSeasonShowAtOnceAndFillInWhole) {
    loginWith("vip-token");
    service.overrideRoute(kDetailRoute, RouteOverride::answer(200, longDetail()));
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h);
    ASSERT_EQ(s->shownState(), "page");
    // The links tab: every episode's button, in order.
    QStringList episodes;
    for (int i = 1; i <= kLong; ++i) episodes.append(QStringLiteral("قسمت ") + QString::number(i));
    auto labels = [&] {
        QStringList out;
        for (auto* card : s->tabBody()->findChildren<player::LinkVersionCard*>())
            for (player::LinkButton* b : card->buttons()) out.append(b->label());
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return labels() == episodes; }, 15000)) << labels().size();

    // The information tab: the tap makes the first slice of the cast, the turns after it the rest.
    clickCentre(s->tabBar()->tabAt(2));
    auto* facts = qobject_cast<TitleFactsCard*>(s->tabBody());
    ASSERT_NE(facts, nullptr);
    EXPECT_LT(facts->findChildren<CastMemberTile*>().size(), 30);
    QStringList cast;
    for (int i = 1; i <= kLong; ++i) cast.append(QStringLiteral("Actor %1").arg(i));
    auto actorsInRow = [&] {
        QList<CastMemberTile*> tiles;
        for (CastMemberTile* t : facts->findChildren<CastMemberTile*>())
            if (t->person().name.startsWith(QLatin1String("Actor"))) tiles.append(t);
        // Right to left: the first actor at the row's right end.
        std::sort(tiles.begin(), tiles.end(), [](auto* a, auto* b) { return a->x() > b->x(); });
        QStringList out;
        for (CastMemberTile* t : tiles) out.append(t->person().name);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return actorsInRow() == cast; }, 15000)) << actorsInRow().size();
    // Side by side, none over another.
    QList<CastMemberTile*> tiles = facts->findChildren<CastMemberTile*>();
    std::sort(tiles.begin(), tiles.end(), [](auto* a, auto* b) { return a->x() > b->x(); });
    for (int i = 1; i < tiles.size(); ++i)
        if (tiles[i]->parentWidget() == tiles[i - 1]->parentWidget()) {
            EXPECT_LE(tiles[i]->geometry().right(), tiles[i - 1]->x()) << i;
        }
}

TEST_F(TitleDetailSlicesTest, LeavingThePageWhileItsCastIsMadeStopsMakingIt) {
    loginWith("vip-token");
    service.overrideRoute(kDetailRoute, RouteOverride::answer(200, longDetail()));
    Harness h(QSize(1400, 1000));
    QPointer<TitleDetailScreen> s = open(h);
    ASSERT_EQ(s->shownState(), "page");
    clickCentre(s->tabBar()->tabAt(2));
    ASSERT_LT(castNames().size(), kLong);
    // Back while the cast is still being made.
    AppServices::instance().navigationService->popPage();
    ASSERT_TRUE(waitUntil([&] { return s.isNull(); }, 10000));
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_TRUE(castNames().isEmpty()) << castNames().size();
}

TEST_F(TitleDetailSlicesTest, ANewerDetailReplacesTheCastBeingMade) {
    loginWith("vip-token");
    service.overrideRoute(kDetailRoute, RouteOverride::answer(200, longDetail()));
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h);
    ASSERT_EQ(s->shownState(), "page");
    clickCentre(s->tabBar()->tabAt(2));
    ASSERT_LT(castNames().size(), kLong);
    // The page loads again while its cast is still being made, and gets another cast.
    service.overrideRoute(kDetailRoute, RouteOverride::answer(200, longDetail("Newer")));
    // From the event loop, as a tap would: the page it replaces is deleted on a later turn of it.
    QMetaObject::invokeMethod(s->controller(), &TitleDetailController::loadTitleDetail, Qt::QueuedConnection);
    QStringList newer;
    for (int i = 1; i <= kLong; ++i) newer.append(QStringLiteral("Newer %1").arg(i));
    std::sort(newer.begin(), newer.end());
    // The actors of either answer alive anywhere (the director is the same in both).
    auto actors = [] {
        QStringList out;
        for (const QString& name : castNames())
            if (name.startsWith(QLatin1String("Actor")) || name.startsWith(QLatin1String("Newer"))) out.append(name);
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return actors() == newer; }, 20000)) << actors().size();
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(actors(), newer);
}

// The comments sections alive anywhere.
qsizetype commentSections() {
    qsizetype n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<TitleCommentsSection*>(w) != nullptr;
    return n;
}

TEST_F(TitleDetailSlicesTest, TheHeaderComesFirstAndTheSectionsFollowInOrder) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    bool headerFirst = false;
    TitleDetailScreen* s = openWhileBuilt(h, [&](TitleDetailScreen* page) {
        // The tab's body comes a turn after the header and the tab bar, the comments after it.
        headerFirst = page->header() != nullptr && page->tabBar() != nullptr && !page->pageBuilt() &&
            page->tabBody()->findChild<player::LinkVersionCard*>() == nullptr &&
            page->findChild<TitleCommentsSection*>() == nullptr;
    });
    ASSERT_TRUE(waitUntil([&] { return s->pageBuilt(); }, 15000));
    EXPECT_TRUE(headerFirst);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // Top to bottom: the header, the tab bar, the tab's body (the links), the lists, the comments.
    QWidget* content = s->scrollArea()->widget();
    auto top = [&](QWidget* w) { return w->mapTo(content, QPoint()).y(); };
    auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
    auto* lists = s->findChild<lists::TitleListsSection*>();
    ASSERT_NE(lists, nullptr);
    auto* comments = s->findChild<TitleCommentsSection*>();
    ASSERT_NE(comments, nullptr);
    ASSERT_NE(s->tabBody()->findChild<player::LinkVersionCard*>(), nullptr);
    const QList<QWidget*> order{s->header(), s->tabBar(), s->tabBody(), lists, comments};
    for (qsizetype i = 1; i < order.size(); ++i) EXPECT_LE(bottom(order[i - 1]), top(order[i])) << i;
    EXPECT_EQ(commentSections(), 1);
}

TEST_F(TitleDetailSlicesTest, LeavingThePageWhileItsSectionsAreBuiltStopsBuildingThem) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    bool leftMidway = false;
    QPointer<TitleDetailScreen> s = openWhileBuilt(h, [&](TitleDetailScreen* page) {
        leftMidway = !page->pageBuilt();
        AppServices::instance().navigationService->popPage();
    });
    ASSERT_TRUE(waitUntil([&] { return s.isNull(); }, 10000));
    EXPECT_TRUE(leftMidway);
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(commentSections(), 0);
}

TEST_F(TitleDetailSlicesTest, ANewerDetailReplacesThePageBeingBuilt) {
    loginWith("vip-token");
    service.overrideRoute(kDetailRoute, RouteOverride::answer(200, titledDetail("Older title")));
    Harness h(QSize(1400, 1000));
    std::shared_ptr<RouteHold> newer;
    bool reloadedMidway = false;
    TitleDetailScreen* s = openWhileBuilt(h, [&](TitleDetailScreen* page) {
        reloadedMidway = !page->pageBuilt();
        service.overrideRoute(kDetailRoute, RouteOverride::answer(200, titledDetail("Newer title")));
        newer = service.holdRoute(kDetailRoute);
        page->controller()->loadTitleDetail();
    });
    ASSERT_TRUE(waitUntil([&] { return newer && newer->held(); }, 10000));
    EXPECT_TRUE(reloadedMidway);
    // While the newer answer is on its way, the older page builds nothing more.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(s->shownState(), "loading");
    EXPECT_EQ(commentSections(), 0);
    newer->release();
    ASSERT_TRUE(waitUntil([&] { return s->pageBuilt(); }, 15000));
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(commentSections(), 1);
    QStringList texts;
    for (FitTextLine* line : s->header()->findChildren<FitTextLine*>()) texts.append(line->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Newer title"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Older title")));
}

}  // namespace
