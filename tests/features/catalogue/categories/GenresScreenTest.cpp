/*
 * Drives the categories screen through its widgets in two layouts, 1600 wide for desktop and 420
 * for mobile. The fixture builds the api, repository and image loader over the test service and
 * puts a recorder in place of the listing page. One test follows a tap from tab to genre cell to
 * the recorded route arguments; the other starts from an answer without genres and gets a grid by
 * switching tabs. The device type and the shared image loader outlive a single screen, so they are
 * set before one is made and put back afterwards.
 */
#include "features/catalogue/categories/GenresScreen.h"
#include "support/SettledWindow.h"

#include "app/InitServices.h"
#include "core/CoreTestFixture.h"
#include "core/PlatformInfo.h"
#include "core/Preferences.h"
#include "features/catalogue/categories/CategoryDataApi.h"
#include "features/catalogue/categories/CategoryDataCache.h"
#include "features/catalogue/categories/CategoryDataRepository.h"
#include "features/catalogue/categories/GenreGrid.h"
#include "features/catalogue/categories/GenresController.h"
#include "features/catalogue/categories/MediaTypeTabs.h"
#include "features/catalogue/categories/PopularItemsSection.h"
#include "features/catalogue/filter/FilterDataCache.h"
#include "support/TestSupport.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PlaceholderPages.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/TrackedScreenState.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

using namespace catalogue;

namespace {

// A PNG of a view under build/pictures, for looking at.
void savePicture(QWidget* view, const QString& name) {
    view->grab().save(testPicturePath(name + QStringLiteral(".png")));
}

class GenresScreenTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        initServices();
        registerPlaceholderPages();
        api = std::make_unique<CategoryDataApi>(client.get());
        repository = std::make_unique<CategoryDataRepository>(api.get(), &categoryCache, &filterCache);
        NetworkImageSettings images;
        images.cacheFolder = imageDir.path();
        loader = std::make_unique<NetworkImageLoader>(images);
        NetworkImageLoader::setShared(loader.get());
        // A genre tap ends here instead of in a real listing screen; the route's arguments are
        // kept for the test to read.
        registerPage(routes::genreListing, [this](const PageArgs& args) -> QWidget* {
            listings.push_back(args.data);
            return new QWidget;
        });
    }
    // The device type is set before the screen is built, so its first layout already fits the
    // width. It returns once loading is over and the window has settled; the caller owns the
    // screen.
    GenresScreen* open(int width) {
        PlatformInfo::instance().updateDeviceType(width);
        auto* screen = createTrackedScreen<GenresScreen>(repository.get());
        screen->setLayoutDirection(Qt::RightToLeft);
        screen->resize(width, 1000);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(screen));
        return screen;
    }
    void TearDown() override {
        // The shared pointer is cleared while the loader still exists, since the members are
        // destroyed only after TearDown.
        NetworkImageLoader::setShared(nullptr);
        CoreServiceTest::TearDown();
    }
    // Declared before the loader, so the folder outlives the loader that caches into it.
    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageLoader> loader;
    CategoryDataCache categoryCache;
    FilterDataCache filterCache;
    std::unique_ptr<CategoryDataApi> api;
    std::unique_ptr<CategoryDataRepository> repository;
    std::vector<nlohmann::json> listings;
    RealPagesAfterwards realPages;
};

TEST_F(GenresScreenTest, GenreTapOpensTheListingAndStaysHighlighted) {
    std::unique_ptr<GenresScreen> screen(open(1600));
    ASSERT_NE(screen->grid(), nullptr);
    EXPECT_EQ(screen->grid()->columns(), 4);
    savePicture(screen.get(), "categories_desktop");
    tapAt(screen->tabs(), screen->tabs()->partRect(1).center());
    // The grid is tested too, because it can be null and the cells are read from it next.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && screen->grid(); }));
    EXPECT_EQ(screen->controller()->selectedTypeKey(), "series");
    // The name is read before the tap, so the recorded arguments are compared with what the cell
    // stood for.
    const QString third = screen->controller()->genres().at(2);
    QWidget* cell = screen->grid()->cells().at(2);
    tapAt(cell, QPointF(cell->width() / 2.0, cell->height() / 2.0));
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0]["type"], "series");
    EXPECT_EQ(QString::fromStdString(listings[0]["genre"].get<std::string>()), third);
    EXPECT_EQ(QString::fromStdString(listings[0]["title"].get<std::string>()), QStringLiteral("سریال های ") + third);
    EXPECT_TRUE(waitUntil([&] { return screen->controller()->selectedGenre() == 2; }));
    EXPECT_EQ(screen->controller()->selectedGenre(), 2);
}

TEST_F(GenresScreenTest, EmptyGenresAndMobileGrid) {
    RouteOverride onlyPopular;
    // The answer succeeds but has no genres key, which must give the message and no grid rather
    // than an error.
    onlyPopular.body = R"({"status":"success","data":{"popular_items":[{"title":"اکشن"}]}})";
    service.overrideRoute("/api/v2/api_categories_data.php", onlyPopular);
    std::unique_ptr<GenresScreen> screen(open(420));
    QStringList texts;
    for (auto* l : screen->findChildren<QLabel*>())
        if (l->isVisibleTo(screen.get())) texts.append(l->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("ژانری در دیتابیس یافت نشد.")));
    EXPECT_EQ(screen->grid(), nullptr);
    service.clearOverrides();
    // Drops what is stored for the series type, so the second tab has to fetch from the service,
    // now back on its sample data.
    Preferences::instance().remove(CategoryDataCache::keyFor("series"));
    screen->controller()->selectMediaTypeTab(1);
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && screen->grid(); }));
    ASSERT_TRUE(waitForSettledWindow(screen.get()));
    EXPECT_EQ(screen->grid()->columns(), 2);
    savePicture(screen.get(), "categories_mobile");
    // The device type is shared by the whole process; the wide one is restored for tests that run
    // later.
    PlatformInfo::instance().updateDeviceType(1600);
}

}  // namespace
