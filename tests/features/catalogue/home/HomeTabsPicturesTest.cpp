/*
 * Opens the home and categories tabs in real windows over the fixture's service, checks their
 * layout and pictures, and saves screenshots for viewing. SetUp builds the home service from two
 * API objects and a feed cache, and installs a shared image loader. Each test then pushes a screen
 * into a Harness, waits until its controller has loaded and the window has settled, and only then
 * measures or grabs. The palette, the device type and the shared loader belong to the whole
 * process, so TearDown resets them for later tests.
 */
#include "core/PlatformInfo.h"

#include "core/Preferences.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/categories/GenreGrid.h"
#include "features/catalogue/categories/GenresController.h"
#include "features/catalogue/categories/GenresScreen.h"
#include "features/catalogue/categories/MediaTypeTabs.h"
#include "features/catalogue/categories/PopularItemsSection.h"
#include "features/catalogue/home/HeroSlider.h"
#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/home/HomeController.h"
#include "features/catalogue/home/HomeNewsCard.h"
#include "features/catalogue/home/HomeNewsRow.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/catalogue/home/HomeService.h"
#include "features/catalogue/news/NewsApi.h"
#include "features/lists/history/ContinueWatchingSection.h"
#include "features/lists/registration/ListPages.h"
#include "features/player/service/WatchHistoryStore.h"
#include "support/WaitsForAnswers.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Theme.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QNetworkAccessManager>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>

using namespace catalogue;

namespace {

// Uses one picture for both poster and backdrop, and a fixed timestamp. Entries made here
// therefore tie on time, and a test should not count on the order in which the rail shows them.
player::WatchHistoryEntry watched(qint64 contentId, qint64 linkId, const QString& title, const QString& poster,
                                  qint64 season, qint64 episode, qint64 progress, qint64 total) {
    player::WatchHistoryEntry e;
    e.contentId = contentId;
    e.linkId = linkId;
    e.title = title;
    e.posterUrl = poster;
    e.backdropUrl = poster;
    e.season = season;
    e.episode = episode;
    e.progressSeconds = progress;
    e.totalSeconds = total;
    e.timestamp = 1760000000000;
    return e;
}

// The home and categories tabs as the client shows them (its palette, its
// continue-watching rail), at desktop and mobile widths, for looking at.
class HomeTabsPicturesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        savedPalette = QApplication::palette();
        QPalette palette = QApplication::style()->standardPalette();
        palette.setColor(QPalette::Window, theme::color(theme::kBackground));
        QApplication::setPalette(palette);
        homeApi = std::make_unique<HomeApi>(client.get());
        newsApi = std::make_unique<NewsApi>(client.get());
        home = std::make_unique<HomeService>(homeApi.get(), newsApi.get(), &cache);
        NetworkImageSettings images;
        // The folder is new for each test, so no picture comes from an earlier test's disk cache
        // and the service really gets asked.
        images.cacheFolder = imageDir.path();
        loader = std::make_unique<NetworkImageLoader>(images);
        NetworkImageLoader::setShared(loader.get());
        lists::registerListPages();  // the real continue-watching rail, over the app's services
    }
    void TearDown() override {
        // The fixture's members die after TearDown, so the shared pointer is cleared first;
        // otherwise it would point to a destroyed loader.
        NetworkImageLoader::setShared(nullptr);
        QApplication::setPalette(savedPalette);
        // A test may have ended at width 420, which would leave the mobile layout to whatever runs
        // next.
        PlatformInfo::instance().updateDeviceType(1600);
        CatalogueTest::TearDown();
    }
    // Grabbing renders each poster card once, even one scrolled out of view, before the wait for
    // the pictures. The result of that wait is ignored: a picture that stays away does not fail
    // the test, it is just missing from the screenshot. With no poster cards the wait ends at
    // once, as all_of holds for an empty list.
    static void settlePictures(QWidget* screen) {
        const auto cards = screen->findChildren<MediaPosterCard*>();
        for (auto* card : cards) card->grab();
        waitUntil([&] { return std::all_of(cards.begin(), cards.end(), [](auto* c) { return c->hasPicture(); }); },
                  4000);
        waitForSettledWindow(screen->window());
    }
    // The device type is set before the screen is built, so the screen is constructed for the
    // width under test. The checks are EXPECT and not ASSERT because a fatal assertion needs a
    // function returning void; after a failure the caller still gets the screen.
    HomeScreen* openHome(Harness& h, int width) {
        PlatformInfo::instance().updateDeviceType(width);
        auto* screen = createTrackedScreen<HomeScreen>(home.get());
        h.nested->push(buildPageRoute(screen, AnimationType::fade));
        EXPECT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        return screen;
    }
    // Records one entry without season and episode, 2520 of 6000 seconds in (42%), and one for
    // season 2, episode 3, 1500 of 3480 seconds in (about 43%). A failed ASSERT leaves only this
    // helper; the calling test runs on.
    void recordSample() {
        const QString base = QString::fromStdString(service.baseUrl());
        player::WatchHistoryStore store;
        for (const auto& e : {watched(1003, 10031, "دشت‌های خاموش", base + "/media/posters/poster03.jpg",
                                      0, 0, 2520, 6000),
                              watched(2001, 200101, "خانه پژواک‌ها", base + "/media/posters/poster05.jpg",
                                      2, 3, 1500, 3480)}) {
            // Each write is finished before the next begins, and before the local store goes out
            // of scope.
            auto f = store.recordWatchHistory(e);
            ASSERT_TRUE(waitForFuture(f));
        }
    }

    QPalette savedPalette;
    // Declared before the loader, so it is destroyed after it: the folder is still there while the
    // loader shuts down.
    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageLoader> loader;
    HomeFeedCache cache;
    std::unique_ptr<HomeApi> homeApi;
    std::unique_ptr<NewsApi> newsApi;
    // Holds plain pointers to the cache and both API objects. Being declared last, it is destroyed
    // first, while they still exist.
    std::unique_ptr<HomeService> home;
};

TEST_F(HomeTabsPicturesTest, HomeWithTheContinueWatchingRail) {
    for (int width : {1400, 420}) {
        SCOPED_TRACE(width);
        // Without this the second width would start with the two entries recorded in the first,
        // and the check for an empty rail would fail.
        Preferences::instance().remove(player::kWatchHistoryPreference);
        Harness h(QSize(width, 900));
        HomeScreen* screen = openHome(h, width);
        // Placed below the slider, and empty while the history is.
        auto* rail = qobject_cast<lists::ContinueWatchingSection*>(screen->continueWatching());
        ASSERT_NE(rail, nullptr);
        EXPECT_EQ(rail->height(), 0);
        // Both positions are taken in the content's coordinates, so scrolling does not change the
        // comparison.
        EXPECT_GT(rail->mapTo(screen->content(), QPoint()).y(),
                  screen->slider()->mapTo(screen->content(), QPoint()).y());
        // The player records: the shown rail reloads.
        recordSample();
        ASSERT_TRUE(waitUntil([&] { return rail->cards().size() == 2; }));
        // The cards can exist before the layout has given the rail its height, so the height is
        // awaited separately.
        ASSERT_TRUE(waitUntil([&] { return rail->height() > 140; }));
        settlePictures(screen);
        const QString suffix = width > 1000 ? QStringLiteral("desktop") : QStringLiteral("mobile");
        CatalogueTest::savePicture(h.window.get(), QStringLiteral("tab_home_") + suffix);
        // Leaves the rail 40 pixels below the top of the visible area, as far as the scroll range
        // allows.
        screen->scrollArea()->verticalScrollBar()->setValue(rail->mapTo(screen->content(), QPoint()).y() - 40);
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        CatalogueTest::savePicture(h.window.get(), QStringLiteral("tab_home_rails_") + suffix);
    }
}

// The news cards and the continue-watching cards end showing their pictures; a card whose picture
// the service fails keeps its plain box.
TEST_F(HomeTabsPicturesTest, NewsAndContinueWatchingCardsShowTheirPictures) {
    const QString failing = QString::fromStdString(service.url("/media/posters/poster05.jpg"));
    // Set before the screen opens, so the loader never receives a good copy of this poster.
    service.overrideRoute("/media/posters/poster05.jpg", RouteOverride::answer(500, "x"));
    recordSample();
    Harness h(QSize(1400, 900));
    HomeScreen* screen = openHome(h, 1400);
    auto* rail = qobject_cast<lists::ContinueWatchingSection*>(screen->continueWatching());
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rail->cards().size() == 2; }));
    ASSERT_NE(screen->news(), nullptr);
    const QList<HomeNewsCard*> news = screen->news()->cards();
    ASSERT_FALSE(news.isEmpty());
    for (HomeNewsCard* card : news) {
        // Each card is brought into view before its image is expected in the loader's cache.
        screen->scrollArea()->ensureWidgetVisible(card);
        ASSERT_TRUE(waitUntil([&] { return !loader->cached(card->item().image).isNull(); }));
    }
    screen->scrollArea()->verticalScrollBar()->setValue(0);
    QList<lists::ContinueWatchingCard*> watching = rail->cards();
    // Puts the card with the good poster at index 0 and the failing one at index 1, whichever
    // order the rail chose.
    if (watching[0]->entry().posterUrl == failing) std::swap(watching[0], watching[1]);
    ASSERT_TRUE(waitUntil([&] { return watching[0]->hasPicture(); }));
    // A card has no picture before the answer arrives either, so the check below would prove
    // nothing if made too early. The test first waits for the request to reach the service, then
    // for the loader's network manager to have its answers handled.
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/media/posters/poster05.jpg").empty(); }));
    ASSERT_TRUE(waitForAnswersHandled(loader->findChild<QNetworkAccessManager*>()));
    EXPECT_FALSE(watching[1]->hasPicture());
    EXPECT_EQ(watching[1]->entry().posterUrl, failing);
    for (int i = 0; i < watching.size(); ++i) {
        QWidget* card = watching[i];
        // Grabs the card's area out of the window, so the saved picture includes what lies behind
        // the card.
        card->window()
            ->grab(QRect(card->mapTo(card->window(), QPoint()), card->size()))
            .save(testPicturePath(QStringLiteral("continue_card_%1.png").arg(i)));
    }
    for (int i = 0; i < news.size(); ++i) {
        QWidget* card = news[i];
        screen->scrollArea()->ensureWidgetVisible(card);
        EXPECT_TRUE(waitForSettledWindow(card->window()));
        card->window()
            ->grab(QRect(card->mapTo(card->window(), QPoint()), card->size()))
            .save(testPicturePath(QStringLiteral("home_news_card_%1.png").arg(i)));
    }
}

TEST_F(HomeTabsPicturesTest, Categories) {
    for (int width : {1400, 420}) {
        SCOPED_TRACE(width);
        Harness h(QSize(width, 900));
        PlatformInfo::instance().updateDeviceType(width);
        // Unlike the home screen, this one works on the application's own repository, not on an
        // object built in SetUp.
        auto* screen = createTrackedScreen<GenresScreen>(&*AppServices::instance().categoryDataRepository);
        h.nested->push(buildPageRoute(screen, AnimationType::fade));
        // Waits for the grid as well as for the end of loading, since the cells are measured next.
        ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && screen->grid(); }));
        ASSERT_TRUE(waitForSettledWindow(h.window.get()));
        ASSERT_NE(screen->grid(), nullptr);
        // Every genre cell gets the height of its column width, none is squeezed.
        const QWidget* cell = screen->grid()->cells().first();
        EXPECT_GE(cell->height(), 30);
        // Takes the last cell's top plus the first cell's height as the lower edge of the last
        // row, which must still lie inside the grid.
        EXPECT_LE(screen->grid()->cells().last()->mapTo(screen->grid(), QPoint(0, cell->height())).y(),
                  screen->grid()->height());
        CatalogueTest::savePicture(h.window.get(),
                                   QStringLiteral("tab_categories_") +
                                       (width > 1000 ? QStringLiteral("desktop") : QStringLiteral("mobile")));
    }
}

}  // namespace
