/*
 * Builds the playlist and watchlist objects over the account fixture's test client before each
 * test, so that a test can call a service and then look at the requests the local service
 * received.
 */
#pragma once

#include "core/WatchlistApi.h"
#include "core/WatchlistRepository.h"
#include "features/account/AccountTestFixture.h"
#include "features/lists/playlists/PlaylistApi.h"
#include "features/lists/playlists/PlaylistService.h"

#include <memory>

// The local service with the lists' API classes over the test client.
class ListsServiceTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        playlistApi = std::make_unique<lists::PlaylistApi>(client.get());
        playlists = std::make_unique<lists::PlaylistService>(playlistApi.get());
        watchlistApi = std::make_unique<WatchlistApi>(client.get());
        watchlist = std::make_unique<WatchlistRepository>(watchlistApi.get());
    }
    void TearDown() override {
        // The repository goes while the client it reaches through watchlistApi is still there,
        // before the base class tears down.
        watchlist.reset();
        AccountServiceTest::TearDown();
    }

    // Matches the action in the query string only; form fields are not looked at.
    size_t requestsWithAction(const QString& path, const std::string& action) const {
        size_t n = 0;
        for (const auto& r : service.requestsTo(path.toStdString()))
            if (r.queryValue("action") == action) ++n;
        return n;
    }

    // Each API class stands before the object built on its raw pointer, so destruction in reverse
    // order takes the user down first.
    std::unique_ptr<lists::PlaylistApi> playlistApi;
    std::unique_ptr<lists::PlaylistService> playlists;
    std::unique_ptr<WatchlistApi> watchlistApi;
    std::unique_ptr<WatchlistRepository> watchlist;
};
