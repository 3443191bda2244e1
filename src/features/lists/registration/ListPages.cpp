#include "features/lists/registration/ListPages.h"

#include "core/ApiException.h"
#include "features/account/profile/ProfileTabSlots.h"
#include "features/lists/playlists/AddToPlaylistScreen.h"
#include "features/lists/playlists/FollowedPlaylistsScreen.h"
#include "features/lists/playlists/MyPlaylistsScreen.h"
#include "features/lists/playlists/PlaylistDetailScreen.h"
#include "features/lists/playlists/PublicPlaylistScreen.h"
#include "features/lists/playlists/TitleListsSection.h"
#include "features/lists/playlists/UserPlaylist.h"
#include "features/lists/watchlist/ProfileWatchlistRail.h"
#include "features/lists/watchlist/WatchlistScreen.h"
#include "ui/navigation/PageRegistry.h"

#include <QWidget>

namespace {
// An id handed over as text; anything that is not a number names no playlist (0).
qint64 idOf(const PageArgs& args) {
    bool ok = false;
    const qint64 id = args.id.toLongLong(&ok);
    return ok ? id : 0;
}
}  // namespace

void registerListPages() {
    registerPage(routes::playlists,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<MyPlaylistsScreen>(); });
    registerPage(routes::followingList,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<FollowedPlaylistsScreen>(); });
    registerPage(routes::playlistDetail, [](const PageArgs& args) -> QWidget* {
        QList<MediaCard> items;
        try {
            items = playlistCardsFromJson(args.data);
        } catch (const ApiException&) {
            // Cards that cannot be read show as an empty playlist rather than no page.
        }
        return createTrackedScreen<PlaylistDetailScreen>(idOf(args), args.text, items);
    });
    registerPage(routes::playlistSearch,
                 [](const PageArgs& args) -> QWidget* { return createTrackedScreen<AddToPlaylistScreen>(idOf(args)); });
    registerPage(routes::publicPlaylist, [](const PageArgs& args) -> QWidget* {
        return createTrackedScreen<PublicPlaylistScreen>(idOf(args), args.text);
    });
    registerPage(routes::watchlist, [](const PageArgs&) -> QWidget* { return createTrackedScreen<WatchlistScreen>(); });
    profileTabSlots().watchlistRail = [](QWidget* parent) -> QWidget* {
        return new ProfileWatchlistRail(nullptr, parent);
    };
    registerPage(routes::titleLists,
                 [](const PageArgs& args) -> QWidget* { return new TitleListsSection(idOf(args)); });
}
