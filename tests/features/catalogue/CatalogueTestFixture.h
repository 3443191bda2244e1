#pragma once

#include "app/InitServices.h"
#include "core/AppServices.h"
#include "core/CoreTestFixture.h"
#include "core/WatchlistRepository.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/detail/TitlePageServices.h"
#include "features/catalogue/registration/CataloguePages.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/PlaceholderPages.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QDir>
#include <QWidget>

// The app's own services, as the catalogue's page registration hands them to its controllers.
inline catalogue::MediaService* appMedia() { return &*AppServices::instance().mediaService; }
inline AccountStatusService* appAccount() { return &*AppServices::instance().accountStatusService; }
inline catalogue::ArtistsRepository* appArtists() { return &*AppServices::instance().artistsRepository; }
inline catalogue::NewsService* appNews() { return &*AppServices::instance().newsService; }
inline account::ProfileService* appProfile() { return &*AppServices::instance().profileService; }
inline catalogue::CategoryDataRepository* appCategories() { return &*AppServices::instance().categoryDataRepository; }
inline WatchlistRepository* appWatchlist() { return &*AppServices::instance().watchlistRepository; }
inline catalogue::WatchProgressService* appWatchProgress() { return &*AppServices::instance().watchProgressService; }
inline catalogue::TitlePageServices appTitlePage() {
    return {appMedia(), appAccount(), appWatchlist(), appWatchProgress()};
}

// The search route as the service spells it.
inline const std::string kSearchRoute = "/api/v2/api_search.php";

// The local service with the sample catalogue, the service container filled,
// every route a placeholder and the catalogue's own pages registered; the
// player route records what it was opened with. The client's own pages are
// registered again afterwards.
class CatalogueTest : public CoreServiceTest {
protected:
    RealPagesAfterwards realPages;

    void SetUp() override {
        CoreServiceTest::SetUp();
        initServices();
        registerPlaceholderPages();
        catalogue::registerCataloguePages();
        registerPage(routes::player, [this](const PageArgs& args) -> QWidget* {
            playerArguments.push_back(args.data);
            return new QWidget;
        });
    }

    // Opens `route` by the page registry on the harness's navigator, as the client opens a page, and
    // waits until it is the top page; `settleMs` more of the event loop after that.
    QWidget* openRoute(Harness& h, const QString& route, const PageArgs& args = {}, int settleMs = 0,
                       int timeoutMs = 5000) {
        QWidget* page = createPage(route, args);
        EXPECT_NE(page, nullptr) << route.toStdString();
        AppServices::instance().navigationService->pushPage(page);
        EXPECT_TRUE(waitUntil([&] { return h.top() == page; }, timeoutMs));
        // Until its transition and first animations have ended.
        if (settleMs > 0) {
            EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        }
        return page;
    }

    int requestIndex(const std::string& path) const {
        const auto all = service.requests();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].path == path) return int(i);
        return -1;
    }

    // A PNG of a view under build/pictures, for looking at.
    static QString savePicture(QWidget* view, const QString& name) {
        const QString path = testPicturePath(name + QStringLiteral(".png"));
        view->grab().save(path);
        return path;
    }

    std::vector<nlohmann::json> playerArguments;
};
