/*
 * Exercises the home feed from its HTTP requests up to the finished page, against a local service
 * whose answers can be overridden, held back or left hanging. The first tests call the home
 * service or its controller directly and check which requests go out, what a failure does to a
 * load and what the cache keeps. The later ones push a home screen into a window and read its
 * widgets. Within a test, the cache, the overrides and the recorded requests are shared state: an
 * unforced load is answered from a filled cache, and a request count covers everything since the
 * last clear.
 */
#include "core/ApiException.h"

#include "core/PlatformInfo.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/home/HeroSlider.h"
#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/home/HomeController.h"
#include "features/catalogue/home/HomeNewsCard.h"
#include "features/catalogue/home/HomeNewsRow.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/catalogue/home/HomeService.h"
#include "features/catalogue/home/HomeTitleRow.h"
#include "features/catalogue/home/TopTenRow.h"
#include "features/catalogue/news/NewsApi.h"
#include "GrownAnswers.h"
#include "support/TestSupport.h"
#include "support/WaitsForAnswers.h"
#include "ui/components/GradientTitleChip.h"
#include "ui/components/HomeSectionHeader.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace catalogue;

namespace {

// This path carries four of the six requests, told apart by the type in the query, so an override
// meant for one of them needs a query condition.
const std::string kMovies = "/api/v2/api_movies.php";
const std::string kTopWeekly = "/api/v2/api_top_weekly.php";
const std::string kNews = "/api/v2/api_news.php";

// One of the five requests a feed cannot do without, picked out by path and query.
struct FeedRequest {
    const char* name;
    std::string path;
    // What an override must match to hit this request alone. An empty type picks the slides; an
    // empty map sets no condition, which is enough for news as its path is asked once per load.
    std::map<std::string, std::string> whenQuery;
    QString failureText;  // what a status other than success fails with
};
// The weekly top is left out because its failure only empties its own list and does not fail the
// load.
const FeedRequest kRequired[] = {
    {"slides", kMovies, {{"type", ""}}, "Slides request failed"},
    {"anime", kMovies, {{"type", "anime"}}, "Media request failed"},
    {"movies", kMovies, {{"type", "movie"}}, "Media request failed"},
    {"series", kMovies, {{"type", "series"}}, "Media request failed"},
    {"news", kNews, {}, "News request failed"},
};

// The local service's feed through a home service of the test's own (the
// container's cache lives for the whole test run).
class HomeFeedTest : public CatalogueTest {
protected:
    // The base class goes first because the client that both APIs are built on comes from it.
    void SetUp() override {
        CatalogueTest::SetUp();
        homeApi = std::make_unique<HomeApi>(client.get());
        newsApi = std::make_unique<NewsApi>(client.get());
        home = std::make_unique<HomeService>(homeApi.get(), newsApi.get(), &cache);
        NetworkImageSettings images;
        // A temporary folder for each test keeps pictures stored by one test from turning up in
        // another.
        images.cacheFolder = imageDir.path();
        loader = std::make_unique<NetworkImageLoader>(images);
        NetworkImageLoader::setShared(loader.get());
        // Labels stand in for the listing and news pages, and each builder records its arguments,
        // so a test can check where a tap leads. The title page is not replaced here, which is why
        // the poster check reads the opened screen instead.
        registerPage(routes::filteredListing, [this](const PageArgs& a) -> QWidget* {
            opened.push_back({routes::filteredListing, a});
            return new QLabel(QStringLiteral("listing"));
        });
        registerPage(routes::news, [this](const PageArgs& a) -> QWidget* {
            opened.push_back({routes::news, a});
            return new QLabel(QStringLiteral("news"));
        });
        registerPage(routes::newsDetail, [this](const PageArgs& a) -> QWidget* {
            opened.push_back({routes::newsDetail, a});
            return new QLabel(QStringLiteral("news detail"));
        });
    }
    void TearDown() override {
        // The shared pointer does not own the loader, so it is reset before the fixture's members
        // are destroyed and it would dangle.
        NetworkImageLoader::setShared(nullptr);
        CatalogueTest::TearDown();
    }
    // One whole load adds six: four on the movies path, one weekly top and one news.
    size_t feedRequests() const {
        return service.requestsTo(kMovies).size() + service.requestsTo(kTopWeekly).size() +
            service.requestsTo(kNews).size();
    }
    // A home screen in a window of `width` with the nested navigator, its feed loaded.
    HomeScreen* openHome(Harness& h, int width) {
        // The device type is set before the screen is created so that the page is built for this
        // width from the start; cards are 184 wide at 1400 and 160 at 420.
        PlatformInfo::instance().updateDeviceType(width);
        auto* screen = createTrackedScreen<HomeScreen>(home.get());
        h.nested->push(buildPageRoute(screen, AnimationType::fade));
        // Loading also ends when the feed fails, so this helper serves the error page as well.
        // EXPECT is used because ASSERT can only return from a void function.
        EXPECT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        return screen;
    }
    // Every shown poster of the page asked for and arrived (a picture that cannot be had ends the wait too).
    static void waitForPosters(HomeScreen* screen) {
        const auto cards = screen->findChildren<MediaPosterCard*>();
        // Grabbing renders a card even when it is scrolled out of sight, which is what gets its
        // picture asked for.
        for (auto* card : cards) card->grab();
        // The outcome is not checked: after 4 seconds the page is taken as it stands, so a poster
        // without its picture shows in the saved image but fails no test.
        waitUntil([&] { return std::all_of(cards.begin(), cards.end(), [](auto* c) { return c->hasPicture(); }); },
                  4000);
        waitForSettledWindow(screen->window());
    }
    // A home screen pushed in a window of `width`; `onFeed` runs on the first change that shows the feed,
    // right after the screen's own handling of it: while the rest of the page is still to be built.
    HomeScreen* pushHome(Harness& h, int width, std::function<void(HomeScreen*)> onFeed) {
        // Unlike openHome this returns without waiting, so the caller has to pump events itself
        // and keep whatever `onFeed` captures by reference alive until it has run.
        PlatformInfo::instance().updateDeviceType(width);
        auto* screen = createTrackedScreen<HomeScreen>(home.get());
        h.nested->push(buildPageRoute(screen, AnimationType::fade));
        // The lambda has to disconnect itself, but its handle exists only once connect() has
        // returned, so both share it through this pointer. Qt runs slots in the order they were
        // connected, which puts this one behind those the screen connected while it was being
        // made.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(screen->controller(), &HomeController::changed, screen, [screen, onFeed, once] {
            // Changes that report a load under way or a failure are passed over, and the
            // connection stays for the next one.
            if (screen->controller()->loading() || screen->controller()->error()) return;
            // Disconnected before the callback, because a callback that starts another load causes
            // further changes and would otherwise be entered again.
            QObject::disconnect(*once);
            onFeed(screen);
        });
        return screen;
    }
    // The movies answer with each title named "<prefix> <i>".
    std::string renamedMovies(const std::string& prefix) {
        // Starting from the service's own movies answer keeps the number of cards and their other
        // fields, so only the titles tell two feeds apart.
        RecordedRequest asked;
        asked.method = "GET";
        asked.path = kMovies;
        asked.query = {{"type", "movie"}};
        nlohmann::json doc = nlohmann::json::parse(replayedAnswer(service, asked));
        int i = 0;
        for (auto& card : doc["data"]) card["title"] = prefix + " " + std::to_string(++i);
        return doc.dump();
    }
    // Every rail, header and news row alive anywhere.
    static int sectionWidgetsAlive() {
        // allWidgets() also finds hidden widgets and those no longer under a screen, so leftovers
        // of a discarded page are counted. A complete page gives ten: five headers and five rails.
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<HomeTitleRow*>(w) || qobject_cast<HomeNewsRow*>(w) || qobject_cast<HomeSectionHeader*>(w);
        return n;
    }
    static QStringList headerTitles(QWidget* screen) {
        // The order is that of the object tree, not of positions on the page; the test that checks
        // the layout sorts the headers by their y first.
        QStringList out;
        for (auto* header : screen->findChildren<HomeSectionHeader*>()) out.append(header->titleChip()->title());
        return out;
    }

    // Members are destroyed from the last to the first, so the home service goes before the APIs
    // and the cache it holds plain pointers to, and the loader before its folder. Keep that order
    // when adding members.
    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageLoader> loader;
    HomeFeedCache cache;
    std::unique_ptr<HomeApi> homeApi;
    std::unique_ptr<NewsApi> newsApi;
    std::unique_ptr<HomeService> home;
    // Filled by the page builders from SetUp. Tests clear it before a click so that a size of one
    // means this click opened exactly one page.
    std::vector<std::pair<QString, PageArgs>> opened;
};

TEST_F(HomeFeedTest, SixRequestsGoOutTogetherAndFillTheFeed) {
    // The slides never answer: every other request must still have gone out.
    RouteOverride hang;
    hang.hang = true;
    hang.whenQuery = {{"type", ""}};
    service.overrideRoute(kMovies, hang);
    QFuture<HomeFeed> stuck = home->loadFeed();
    ASSERT_TRUE(waitUntil([&] { return feedRequests() == 6; }));
    EXPECT_FALSE(stuck.isFinished());
    // A multiset ignores the order of arrival but keeps duplicates, so a type asked for twice
    // would fail the comparison.
    std::multiset<std::string> types;
    for (const auto& r : service.requestsTo(kMovies)) types.insert(r.queryValue("type"));
    EXPECT_EQ(types, (std::multiset<std::string>{"", "anime", "movie", "series"}));
    const auto news = service.requestsTo(kNews);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].queryValue("action"), "get_all");
    EXPECT_EQ(news[0].queryValue("category"), "all");
    EXPECT_EQ(news[0].queryValue("sort"), "newest");

    service.clearOverrides();
    // Back to zero, so that the six counted below belong to the second load alone and not to the
    // one left hanging.
    service.clearRequests();
    const HomeFeed feed = await(home->loadFeed(true));
    EXPECT_EQ(feedRequests(), 6u);
    EXPECT_EQ(feed.slides.size(), HomeFeed::kMaxSlides);  // the service has 12
    // Slides and news are capped in the feed itself, whereas these lists arrive whole and are cut
    // to ten cards only on the page.
    EXPECT_GE(feed.movies.size(), 25);
    EXPECT_GE(feed.series.size(), 25);
    EXPECT_GE(feed.anime.size(), 25);
    EXPECT_EQ(feed.topWeekly.size(), 12);
    EXPECT_LE(feed.news.size(), HomeFeed::kMaxNews);
    EXPECT_FALSE(feed.news.isEmpty());
    EXPECT_TRUE(std::all_of(feed.anime.begin(), feed.anime.end(), [](const MediaCard& c) { return c.isAnime; }));
    // Makes sure the data holds a slide with an image but no backdrop, the case in which the
    // banner has to fall back to the image.
    const bool someWithoutBackdrop = std::any_of(feed.slides.begin(), feed.slides.end(), [](const SlideItem& s) {
        return s.backdrop.isEmpty() && !s.image.isEmpty();
    });
    EXPECT_TRUE(someWithoutBackdrop);
    ASSERT_TRUE(cache.feed().has_value());
    EXPECT_EQ(cache.feed()->movies.size(), feed.movies.size());
}

TEST_F(HomeFeedTest, EachRequiredRequestFailsTheLoadAndLeavesTheCache) {
    // Fills the cache first, so the failures below have something they could wrongly overwrite.
    const HomeFeed first = await(home->loadFeed());
    ASSERT_TRUE(cache.feed().has_value());
    struct Breakage {
        const char* name;
        RouteOverride how;
        std::optional<QString> message;  // none: whatever the transport says
    };
    // Five requests with four breakages each give twenty loads, and the trace names the pair that
    // failed.
    for (const FeedRequest& req : kRequired) {
        const Breakage breakages[] = {
            {"HTTP 500", RouteOverride{500, "oops"}, std::nullopt},
            {"status error", RouteOverride{200, R"({"status":"error","message":"سرور"})"}, req.failureText},
            {"no body", RouteOverride{200, ""}, QStringLiteral("Empty response")},
            {"data not a list", RouteOverride{200, R"({"status":"success","data":{"a":1}})"}, std::nullopt},
        };
        // Taken by copy because the table is const and each round writes the request's own query
        // into the override.
        for (Breakage b : breakages) {
            SCOPED_TRACE(std::string(req.name) + ": " + b.name);
            b.how.whenQuery = req.whenQuery;
            service.overrideRoute(req.path, b.how);
            service.clearRequests();
            // Forced, since the cache is already filled and an unforced load would be served from
            // it without meeting the override.
            QFuture<HomeFeed> load = home->loadFeed(true);
            const auto failure = failureOf<ApiException>(load);
            EXPECT_TRUE(load.isFinished());
            EXPECT_EQ(feedRequests(), 6u);  // all six ran to their end
            // With no message given, the kind of exception is left open too; the EXPECT_THROW
            // below then proves that the load failed.
            if (b.message) {
                ASSERT_TRUE(failure.has_value());
                EXPECT_EQ(failure->message(), *b.message);
            }
            // waitForFinished() rethrows the exception stored in the future, whatever its type, as
            // long as it derives from std::exception.
            EXPECT_THROW(load.waitForFinished(), std::exception);
            EXPECT_EQ(cache.feed()->movies.size(), first.movies.size());  // untouched
            service.clearOverrides();
        }
    }
}

TEST_F(HomeFeedTest, AFailedWeeklyTopOnlyEmptiesItsList) {
    // Three ways to fail: an HTTP error, a status other than success, and a successful list whose
    // entries are numbers instead of objects. None of them may reach the other lists.
    for (const RouteOverride& how : {RouteOverride{500, "x"}, RouteOverride{200, R"({"status":"error"})"},
                                     RouteOverride{200, R"({"status":"success","data":[1,2]})"}}) {
        service.overrideRoute(kTopWeekly, how);
        const HomeFeed feed = await(home->loadFeed(true));
        EXPECT_TRUE(feed.topWeekly.isEmpty());
        EXPECT_FALSE(feed.movies.isEmpty());
        EXPECT_EQ(feed.slides.size(), HomeFeed::kMaxSlides);
    }
}

TEST_F(HomeFeedTest, AnOddGenreFailsTheLoad) {
    // The number 7 among the genre strings is enough: the slide is neither skipped nor shown
    // without that genre, and the whole load fails. The condition at the end limits the answer to
    // the slides request.
    service.overrideRoute(kMovies,
                          RouteOverride{200,
                                        R"({"status":"success","data":[{"id":1,"title":"x","genres":["درام",7]}]})",
                                        "application/json",
                                        0,
                                        false,
                                        {{"type", ""}}});
    EXPECT_TRUE(failureOf<ApiException>(home->loadFeed()).has_value());
    EXPECT_FALSE(cache.feed().has_value());
}

TEST_F(HomeFeedTest, CachedFeedServesAgainAndOnlyALaterSuccessReplacesIt) {
    // The run's only load failed: nothing is cached and the next load asks again.
    service.overrideRoute(kNews, RouteOverride{500, "x"});
    // Any exception type will do here, as the test is about the cache staying empty.
    EXPECT_TRUE(failureOf<std::exception>(home->loadFeed()).has_value());
    EXPECT_FALSE(cache.feed().has_value());
    service.clearOverrides();
    service.clearRequests();
    await(home->loadFeed());
    EXPECT_EQ(feedRequests(), 6u);
    service.clearRequests();
    const HomeFeed again = await(home->loadFeed());
    EXPECT_EQ(feedRequests(), 0u);
    EXPECT_EQ(again.movies.size(), cache.feed()->movies.size());
    // A forced load sends all six even with a cached feed.
    await(home->loadFeed(true));
    EXPECT_EQ(feedRequests(), 6u);
}

TEST_F(HomeFeedTest, ControllerAppliesOnlyItsLatestLoad) {
    // The first load's movies are held; the retry's answer arrives first and must stay.
    service.overrideRoute(kNews, RouteOverride{500, "x"});
    // The controller starts its first load on construction, so the failing news answer has to be
    // in place before this line.
    HomeController controller(home.get());
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }));
    EXPECT_TRUE(controller.error());
    service.clearOverrides();
    // Both held answers are taken as the requests arrive: the weekly top's with its titles.
    auto heldMovies = service.holdRoute(kMovies, {{"type", "movie"}});
    auto heldTop = service.holdRoute(kTopWeekly);
    controller.loadHomeFeed(true);
    // Both requests of the first load must have arrived before the next override is set. Otherwise
    // the 500 meant for the second load could reach the first, and the two feeds could no longer
    // be told apart.
    ASSERT_TRUE(waitUntil([&] { return heldMovies->held() && heldTop->held(); }));
    service.overrideRoute(kTopWeekly, RouteOverride{500, "x"});
    controller.loadHomeFeed(true);  // without a weekly top
    // The newest load alone ends the loading state; the first one is still waiting for its held
    // answers.
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }));
    EXPECT_TRUE(controller.feed().topWeekly.isEmpty());
    // The first load completes now, with a weekly top, and is dropped.
    heldTop->release();
    heldMovies->release();
    // The second load cached a feed without a weekly top, so a filled one here shows that the
    // first load has now finished and written the cache. The cache takes the late success even
    // though the controller ignores it.
    ASSERT_TRUE(waitUntil([&] { return cache.feed() && !cache.feed()->topWeekly.isEmpty(); }));
    // Lets the handlers of the late answers run, so that a controller which applied them would be
    // caught by the checks below.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_TRUE(controller.feed().topWeekly.isEmpty());
    EXPECT_FALSE(controller.error());
    EXPECT_FALSE(controller.loading());
}

TEST_F(HomeFeedTest, ScreenShowsEverySectionInOrder) {
    Harness h(QSize(1400, 900));
    HomeScreen* screen = openHome(h, 1400);
    ASSERT_NE(screen->slider(), nullptr);
    EXPECT_EQ(screen->slider()->slides().size(), 10);
    EXPECT_EQ(screen->slider()->dots()->count(), 10);
    EXPECT_EQ(headerTitles(screen),
              (QStringList{"عناوین برتر", "جدیدترین فیلم ها", "جدیدترین سریال ها", "جدیدترین انیمه ها",
                           "جدیدترین اخبار و بلاگ"}));
    ASSERT_NE(screen->topTen(), nullptr);
    EXPECT_EQ(screen->topTen()->cards().size(), 10);  // of 12
    EXPECT_EQ(screen->topTen()->rankTexts(), (QStringList{"۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹", "۱۰"}));
    EXPECT_EQ(screen->movies()->cards().size(), 10);  // of 25
    EXPECT_EQ(screen->series()->cards().size(), 10);
    EXPECT_EQ(screen->anime()->cards().size(), 10);
    // The news may hold fewer than ten items, so the expected count is the smaller of ten and what
    // the feed has.
    EXPECT_EQ(screen->news()->cards().size(), std::min<qsizetype>(10, screen->controller()->feed().news.size()));
    // Desktop cards and the rail's height follow the card size.
    MediaPosterCard* card = screen->movies()->cards().first();
    EXPECT_EQ(card->width(), 184);
    // For a width of 184 the product is 297.85, rounded up to 298; with the 11 added, the rail is
    // 309 high.
    EXPECT_EQ(screen->movies()->rail()->height(), int(std::ceil(184 * 1.61875)) + 11);
    // Only the top ten's header goes without a see-all button.
    for (auto* header : screen->findChildren<HomeSectionHeader*>())
        EXPECT_EQ(header->seeAllButton() == nullptr, header->titleChip()->title() == QStringLiteral("عناوین برتر"));
    EXPECT_EQ(screen->slider()->height(), HeroSlider::kBannerHeight);
    waitForPosters(screen);
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("home_desktop"));
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // mapTo() gives the place within the scrolled content, whatever the current scroll position.
    // Stopping 80 pixels short leaves room above the rail for its header.
    bar->setValue(screen->topTen()->mapTo(screen->content(), QPoint()).y() - 80);
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("home_desktop_rails"));
    bar->setValue(bar->maximum());
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("home_desktop_news"));
}

TEST_F(HomeFeedTest, SeeAllButtonsAndTapsOpenTheirPages) {
    Harness h(QSize(1400, 900));
    HomeScreen* screen = openHome(h, 1400);
    QList<HomeSectionHeader*> headers = screen->findChildren<HomeSectionHeader*>();
    auto headerOf = [&](const QString& title) -> HomeSectionHeader* {
        for (auto* header : headers)
            if (header->titleChip()->title() == title) return header;
        return nullptr;
    };
    struct Expect {
        QString header;
        QString type;
        QString title;
        QString empty;
    };
    const Expect listings[] = {
        {"جدیدترین فیلم ها", "movie", "فیلم ها", "هیچ عنوانی با این فیلترها یافت نشد"},
        {"جدیدترین سریال ها", "series", "سریال ها", "هیچ سریالی یافت نشد"},
        {"جدیدترین انیمه ها", "anime", "انیمه ها", QStringLiteral("هیچ انیمه\u200Cای یافت نشد")},
    };
    for (const Expect& e : listings) {
        opened.clear();
        HomeSectionHeader* header = headerOf(e.header);
        ASSERT_NE(header, nullptr);
        header->seeAllButton()->click();
        // Checked straight after the click without a wait, so the page has to be built within the
        // click itself.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, routes::filteredListing);
        // The type travels as the plain text argument, while the title and the text for an empty
        // list are in the JSON data.
        EXPECT_EQ(opened[0].second.text, e.type);
        EXPECT_EQ(QString::fromStdString(opened[0].second.data.value("title", "")), e.title);
        EXPECT_EQ(QString::fromStdString(opened[0].second.data.value("empty_text", "")), e.empty);
        // Popping before the listing is on top could take away the home screen instead; the second
        // wait makes sure home is back before the next button is clicked.
        ASSERT_TRUE(waitUntil([&] { return h.top() != screen; }));
        h.nested->pop();
        ASSERT_TRUE(waitUntil([&] { return h.top() == screen; }));
    }
    opened.clear();
    headerOf("جدیدترین اخبار و بلاگ")->seeAllButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, routes::news);
    ASSERT_TRUE(waitUntil([&] { return h.top() != screen; }));
    h.nested->pop();
    ASSERT_TRUE(waitUntil([&] { return h.top() == screen; }));

    // A news card opens the news page with the item, its id and its title.
    opened.clear();
    HomeNewsCard* newsCard = screen->news()->cards().first();
    tapCentre(newsCard);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, routes::newsDetail);
    EXPECT_EQ(opened[0].second.id, QString::number(newsCard->item().id));
    EXPECT_EQ(opened[0].second.text, newsCard->item().title);
    // The item is passed as JSON, so it is parsed again here to show that the description survives
    // the trip.
    EXPECT_EQ(NewsItem::fromJson(opened[0].second.data).desc, newsCard->item().desc);
    ASSERT_TRUE(waitUntil([&] { return h.top() != screen; }));
    h.nested->pop();
    ASSERT_TRUE(waitUntil([&] { return h.top() == screen; }));

    // A poster opens its title page.
    const MediaPosterCard* poster = screen->topTen()->cards().at(2);
    tapCentre(const_cast<MediaPosterCard*>(poster));
    ASSERT_TRUE(waitUntil([&] { return h.top() != screen; }));
    auto* detail = qobject_cast<TrackedScreenState*>(h.top());
    ASSERT_NE(detail, nullptr);
    // The key ends in the id of the third weekly entry, which also shows that the cards keep the
    // order of the feed.
    EXPECT_EQ(detail->pageDescriptor().key,
              QStringLiteral("detail_%1").arg(screen->controller()->feed().topWeekly.at(2).id));
}

TEST_F(HomeFeedTest, FailuresShowOnlyWhatTheyShould) {
    // A failed weekly top hides its section alone.
    service.overrideRoute(kTopWeekly, RouteOverride{500, "x"});
    {
        Harness h(QSize(1400, 900));
        HomeScreen* screen = openHome(h, 1400);
        EXPECT_EQ(screen->topTen(), nullptr);
        EXPECT_FALSE(headerTitles(screen).contains(QStringLiteral("عناوین برتر")));
        EXPECT_EQ(headerTitles(screen).size(), 4);
        EXPECT_NE(screen->slider(), nullptr);
    }
    // Empty rails keep their headers (and see-all buttons) with their texts.
    cache = HomeFeedCache();
    // The feed above counted as a success and was cached. Without the emptied cache, the next
    // screen would show it again and the overrides below would never be asked. Assigning a new
    // value keeps the cache object that the home service points to.
    service.clearOverrides();
    service.overrideRoute(
        kMovies,
        RouteOverride{200, R"({"status":"success","data":[]})", "application/json", 0, false, {{"type", "movie"}}});
    // An empty list is a valid answer, unlike data that is no list at all, so the load succeeds
    // and the page shows its texts.
    service.overrideRoute(kNews, RouteOverride{200, R"({"status":"success","data":[]})"});
    {
        Harness h(QSize(1400, 900));
        HomeScreen* screen = openHome(h, 1400);
        ASSERT_NE(screen->movies()->emptyLabel(), nullptr);
        EXPECT_EQ(screen->movies()->emptyLabel()->text(), QStringLiteral("آیتمی یافت نشد"));
        EXPECT_EQ(screen->movies()->emptyLabel()->height(), 270);
        ASSERT_NE(screen->news()->emptyLabel(), nullptr);
        EXPECT_EQ(screen->news()->emptyLabel()->text(), QStringLiteral("در حال حاضر خبری برای نمایش وجود ندارد."));
        EXPECT_TRUE(headerTitles(screen).contains(QStringLiteral("جدیدترین فیلم ها")));
    }
    // Any other failure is the error state alone; the retry sends all six again.
    cache = HomeFeedCache();
    service.clearOverrides();
    // One failing request among those required is enough to replace the whole page with the error
    // view.
    service.overrideRoute(kMovies, RouteOverride{500, "x", "application/json", 0, false, {{"type", "series"}}});
    Harness h(QSize(1400, 900));
    HomeScreen* screen = openHome(h, 1400);
    ASSERT_NE(screen->errorView(), nullptr);
    EXPECT_EQ(screen->slider(), nullptr);
    EXPECT_TRUE(headerTitles(screen).isEmpty());
    QStringList texts;
    for (auto* label : screen->errorView()->findChildren<QLabel*>()) texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("خطا در دریافت اطلاعات")));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("home_error"));
    service.clearOverrides();
    service.clearRequests();
    auto* retry = screen->findChild<QPushButton*>(QStringLiteral("homeRetry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    // The banner is the first part to appear after a good load, so its presence means that the
    // retry's answers have been applied.
    ASSERT_TRUE(waitUntil([&] { return screen->slider() != nullptr; }));
    EXPECT_EQ(feedRequests(), 6u);
    EXPECT_EQ(screen->errorView(), nullptr);
}

TEST_F(HomeFeedTest, AHomeBuiltAgainShowsTheCachedFeedWithoutARequest) {
    {
        Harness h(QSize(1400, 900));
        // Run only to fill the cache; window and screen are gone before the second home is made,
        // and the cache in the fixture is what remains.
        openHome(h, 1400);
    }
    service.clearRequests();
    Harness h(QSize(1400, 900));
    HomeScreen* screen = openHome(h, 1400);
    EXPECT_EQ(feedRequests(), 0u);
    EXPECT_EQ(screen->movies()->cards().size(), 10);
}

TEST_F(HomeFeedTest, MobileWidthPicture) {
    // The narrow window gives the mobile layout, seen below in cards 160 wide instead of 184.
    Harness h(QSize(420, 900));
    HomeScreen* screen = openHome(h, 420);
    ASSERT_NE(screen->movies(), nullptr);
    EXPECT_EQ(screen->movies()->cards().first()->width(), 160);
    waitForPosters(screen);
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("home_mobile"));
    screen->scrollArea()->verticalScrollBar()->setValue(screen->topTen()->mapTo(screen->content(), QPoint()).y() - 80);
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("home_mobile_rails"));
}

TEST_F(HomeFeedTest, TheBannerComesFirstAndTheSectionsFollowInOrder) {
    Harness h(QSize(1400, 900));
    bool bannerAlone = false;
    HomeScreen* screen = pushHome(h, 1400, [&](HomeScreen* s) {
        // News is the last section, so a banner without it while the feed is not yet built shows
        // that the sections are added after this change and not within it.
        bannerAlone = s->slider() != nullptr && s->news() == nullptr && !s->feedBuilt();
    });
    ASSERT_TRUE(waitUntil([&] { return screen->feedBuilt(); }, 15000));
    EXPECT_TRUE(bannerAlone);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // Top to bottom on the page: the banner, then each header above its own rail, in the page's order.
    auto top = [&](QWidget* w) { return w->mapTo(screen->content(), QPoint()).y(); };
    QList<HomeSectionHeader*> headers = screen->findChildren<HomeSectionHeader*>();
    // Sorted by height on the page, so the titles below check what a user sees and not the order
    // in which the headers were created.
    std::sort(headers.begin(), headers.end(), [&](auto* a, auto* b) { return top(a) < top(b); });
    QStringList titles;
    for (auto* header : headers) titles.append(header->titleChip()->title());
    EXPECT_EQ(titles,
              (QStringList{"عناوین برتر", "جدیدترین فیلم ها", "جدیدترین سریال ها", "جدیدترین انیمه ها",
                           "جدیدترین اخبار و بلاگ"}));
    const QList<QWidget*> rails{screen->topTen(), screen->movies(), screen->series(), screen->anime(), screen->news()};
    ASSERT_EQ(headers.size(), rails.size());
    EXPECT_LT(top(screen->slider()) + screen->slider()->height(), top(headers.first()));
    for (qsizetype i = 0; i < rails.size(); ++i) {
        ASSERT_NE(rails[i], nullptr) << i;
        // Touching edges are allowed here and between sections, but the banner must leave a gap
        // above the first header.
        EXPECT_LE(top(headers[i]) + headers[i]->height(), top(rails[i])) << i;
        // The last rail has no header after it, so with five rails only the first four are
        // compared with the next one.
        if (i + 1 < rails.size()) {
            EXPECT_LE(top(rails[i]) + rails[i]->height(), top(headers[i + 1])) << i;
        }
    }
    EXPECT_EQ(screen->movies()->cards().size(), 10);
    EXPECT_EQ(screen->news()->cards().size(), std::min<qsizetype>(10, screen->controller()->feed().news.size()));
}

TEST_F(HomeFeedTest, LeavingWhileTheSectionsAreBuiltStopsBuildingThem) {
    Harness h(QSize(1400, 900));
    bool leftMidway = false;
    // The screen is deleted during the test; the QPointer then turns null, where a plain pointer
    // would dangle.
    QPointer<HomeScreen> screen = pushHome(h, 1400, [&](HomeScreen* s) {
        leftMidway = !s->feedBuilt();
        // Popped from inside the change that shows the feed, while the sections are still to come.
        h.nested->pop();
    });
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }, 10000));
    EXPECT_TRUE(leftMidway);
    // Gives building steps that are still queued the chance to run, so that a section made after
    // the screen is gone would be counted.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(sectionWidgetsAlive(), 0);
}

TEST_F(HomeFeedTest, ANewerFeedReplacesThePageBeingBuilt) {
    Harness h(QSize(1400, 900));
    service.overrideRoute(kMovies, RouteOverride::answer(200, renamedMovies("Older")).when({{"type", "movie"}}));
    // Created only inside the callback, which is why the wait below tests the pointer before
    // asking whether the request is held.
    std::shared_ptr<RouteHold> newer;
    bool reloadedMidway = false;
    HomeScreen* screen = pushHome(h, 1400, [&](HomeScreen* s) {
        reloadedMidway = !s->feedBuilt();
        // The renamed answer is set before the hold, and the hold before the load, because a held
        // answer is taken as its request arrives and must already carry the newer titles.
        service.overrideRoute(kMovies, RouteOverride::answer(200, renamedMovies("Newer")).when({{"type", "movie"}}));
        newer = service.holdRoute(kMovies, {{"type", "movie"}});
        s->controller()->loadHomeFeed(true);
    });
    ASSERT_TRUE(waitUntil([&] { return newer && newer->held(); }, 10000));
    EXPECT_TRUE(reloadedMidway);
    // While the newer feed is on its way, the older page builds nothing more.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(screen->news(), nullptr);
    EXPECT_EQ(screen->movies(), nullptr);
    newer->release();
    ASSERT_TRUE(waitUntil([&] { return screen->feedBuilt(); }, 15000));
    // These extra turns let any step left over from the older page come through before the titles
    // and widgets are counted.
    ASSERT_TRUE(runQueuedTurns(40));
    QStringList shown;
    for (MediaPosterCard* card : screen->movies()->cards()) shown.append(card->props().title);
    ASSERT_EQ(shown.size(), 10);
    for (const QString& title : shown) EXPECT_TRUE(title.startsWith(QLatin1String("Newer"))) << title.toStdString();
    // One page's sections alive: the older page is gone.
    EXPECT_EQ(screen->findChildren<HomeSectionHeader*>().size(), 5);
    // Ten is one page's five headers and five rails. This count also reaches widgets no longer
    // under the screen, which the search above cannot see.
    EXPECT_EQ(sectionWidgetsAlive(), 10);
}

}  // namespace
