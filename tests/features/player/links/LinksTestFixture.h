/*
 * Sets up the local service with sample titles and stacks the links API, its service and the
 * launch services on top for tests to derive from. A derived fixture calls this SetUp first, then
 * takes a bundle from services() and a title from title().
 */
#pragma once

#include "core/AccountStatusService.h"
#include "core/CoreTestFixture.h"
#include "features/account/settings/SettingsService.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "features/player/external/ExternalPlayerService.h"
#include "features/player/external/FakeLaunchPlatform.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/links/DownloadLinksController.h"

#include "SampleLinkTitles.h"

#include <nlohmann/json.hpp>

// The local service with the sample titles, the API and services of the links
// tabs over it, and launch pieces that start nothing.
class LinksServiceTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        // Replaces the service's own catalogue, so tests depend on the sample titles alone.
        service.data("catalogue/titles") = nlohmann::json{{"items", sampleLinkTitles()}};
        api = std::make_unique<player::DownloadLinksApi>(client.get());
        linksService = std::make_unique<player::DownloadLinksService>(api.get());
        account = std::make_unique<AccountStatusService>(nullptr);
        downloaders = std::make_unique<player::ExternalDownloaderService>(launch.platform());
        players = std::make_unique<player::ExternalPlayerService>(launch.platform());
    }

    // The bundle holds raw pointers and owns nothing: it is valid while the fixture keeps these
    // objects. The download manager is left null for a test that has one to fill in.
    player::LinkControllerServices services() {
        player::LinkControllerServices s;
        s.links = linksService.get();
        s.account = account.get();
        s.downloads = nullptr;
        s.downloaders = downloaders.get();
        s.players = players.get();
        return s;
    }

    static ContentRef title(qint64 id) {
        for (const auto& t : sampleLinkTitles())
            if (t["id"] == id) return ContentRef(t);
        // An unknown id gives an empty title and no failure here.
        return ContentRef();
    }

    FakeLaunchPlatform launch{player::HostSystem::linuxDesktop};
    account::SettingsService settings;
    // Declared before linksService, which is built on it and so is destroyed first.
    std::unique_ptr<player::DownloadLinksApi> api;
    std::unique_ptr<player::DownloadLinksService> linksService;
    std::unique_ptr<AccountStatusService> account;
    std::unique_ptr<player::ExternalDownloaderService> downloaders;
    std::unique_ptr<player::ExternalPlayerService> players;
};
