/*
 * Tells the page registry and the profile tab how to build the list, help, support and assistant
 * pages. The helpers at the top gather what a page's controller needs from AppServices, and
 * registerListPages ties each route to a factory lambda that calls them. A factory runs when its
 * page is asked for; it reads the id, text or data from PageArgs and returns a new widget. The
 * pages get plain pointers or references to the services, which must therefore outlive them.
 */
#include "features/lists/registration/ListPages.h"

#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "core/AppServices.h"
#include "features/account/profile/ProfileTabSlots.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/search/SearchRequest.h"
#include "features/lists/assistant/AiChatScreen.h"
#include "features/lists/help/AboutScreen.h"
#include "features/lists/help/FaqScreen.h"
#include "features/lists/help/RulesScreen.h"
#include "features/lists/history/ContinueWatchingSection.h"
#include "features/lists/playlists/AddToPlaylistScreen.h"
#include "features/lists/playlists/FollowedPlaylistsScreen.h"
#include "features/lists/playlists/MyPlaylistsScreen.h"
#include "features/lists/playlists/PlaylistDetailScreen.h"
#include "features/lists/playlists/PublicPlaylistScreen.h"
#include "features/lists/playlists/TitleListsSection.h"
#include "features/lists/playlists/UserPlaylist.h"
#include "features/lists/requests/MyRequestsScreen.h"
#include "features/lists/support/ProfileSupportCard.h"
#include "features/lists/support/TicketsController.h"
#include "features/lists/support/TicketsScreen.h"
#include "features/lists/watchlist/ProfileWatchlistRail.h"
#include "features/lists/watchlist/WatchlistScreen.h"
#include "ui/navigation/PageRegistry.h"

#include <memory>
#include <QWidget>

namespace lists {

namespace {
// An id handed over as text; anything that is not a number names no playlist (0).
qint64 idOf(const PageArgs& args) {
    // "42" gives 42; an empty text, "4a" or a number too large for 64 bits clears ok and gives 0.
    bool ok = false;
    const qint64 id = args.id.toLongLong(&ok);
    return ok ? id : 0;
}

// Takes the address of what the service holder contains, so the caller gets a pointer it does not
// own and must not delete.
PlaylistService* playlists() { return &*AppServices::instance().playlistService; }

// The playlist service goes in together with a search function. That function captures only the
// media service pointer, so it can be called long after this helper has returned.
AddToPlaylistController::Dependencies addToPlaylistDependencies() {
    const catalogue::MediaService* media = &*AppServices::instance().mediaService;
    return {playlists(), [media](const QString& query) {
                return media->searchTitles(catalogue::SearchRequest{query, std::nullopt});
            }};
}

ContinueWatchingController::Deps continueWatchingDependencies() {
    AppServices& s = AppServices::instance();
    ContinueWatchingController::Deps deps;
    deps.store = &*s.watchHistoryStore;
    deps.links = &*s.downloadLinksService;
    const AccountStatusService* account = &*s.accountStatusService;
    // Asks the account service on each call, so a login or logout after the page was built is
    // noticed.
    deps.isLoggedIn = [account] { return account->isLoggedIn(); };
    return deps;
}

AiChatController::Dependencies aiChatDependencies() {
    AppServices& s = AppServices::instance();
    AiChatController::Dependencies deps;
    deps.chat = &*s.aiChatService;
    AccountStatusService* account = &*s.accountStatusService;
    // The profile is fetched when the controller calls this, not while the dependencies are put
    // together.
    deps.fetchAccount = [account] { return account->fetchCurrentUserProfile(); };
    return deps;
}

// Makes a new controller on each call, so the tickets page and the profile card do not share
// state. The shared pointer leaves its lifetime to whoever holds it.
std::shared_ptr<TicketsController> ticketsController() {
    return std::make_shared<TicketsController>(
        TicketsController::Dependencies{&*AppServices::instance().profileService, {}});
}
}  // namespace

// Only stores the factories and builds no page. The services are looked up inside the lambdas, so
// a page gets them as they are when it is opened.
void registerListPages() {
    registerPage(routes::playlists, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<MyPlaylistsScreen>(MyPlaylistsController::Dependencies{playlists(), {}});
    });
    registerPage(routes::followingList, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<FollowedPlaylistsScreen>(FollowedPlaylistsController::Dependencies{playlists(), {}});
    });
    registerPage(routes::playlistDetail, [](const PageArgs& args) -> QWidget* {
        QList<MediaCard> items;
        // items is assigned only once the whole list has been read, so after a throw it is still
        // empty and not half filled. Exceptions of other types pass through.
        try {
            items = playlistCardsFromJson(args.data);
        } catch (const ApiException&) {
            // Cards that cannot be read show as an empty playlist rather than no page.
        }
        return createTrackedScreen<PlaylistDetailScreen>(idOf(args), args.text, items,
                                                         PlaylistDetailController::Dependencies{playlists()});
    });
    registerPage(routes::playlistSearch, [](const PageArgs& args) -> QWidget* {
        return createTrackedScreen<AddToPlaylistScreen>(idOf(args), addToPlaylistDependencies());
    });
    registerPage(routes::publicPlaylist, [](const PageArgs& args) -> QWidget* {
        return createTrackedScreen<PublicPlaylistScreen>(idOf(args), args.text,
                                                         PublicPlaylistController::Dependencies{playlists()});
    });
    registerPage(routes::watchlist, [](const PageArgs&) -> QWidget* {
        WatchlistController::Dependencies deps;
        deps.repository = &*AppServices::instance().watchlistRepository;
        return createTrackedScreen<WatchlistScreen>(deps);
    });
    // The rail and the support card are parts of the profile tab and not routes, so they go into
    // its slots and are built under the parent it passes in.
    account::profileTabSlots().watchlistRail = [](QWidget* parent) -> QWidget* {
        return new ProfileWatchlistRail(&*AppServices::instance().watchlistRepository, parent);
    };
    account::profileTabSlots().supportCard = [](QWidget* parent) {
        return makeProfileSupportSlot(ticketsController(), parent);
    };
    registerPage(routes::titleLists, [](const PageArgs& args) -> QWidget* {
        // The empty second member leaves isLoggedIn unset, and the controller then falls back to
        // checking the session. The section is returned without a parent, so the caller has to
        // place it in a page or delete it.
        return new TitleListsSection(idOf(args), TitleListsController::Dependencies{playlists(), {}});
    });
    registerPage(routes::continueWatching, [](const PageArgs&) -> QWidget* {
        // Made without a parent in the same way as the title lists above, so here too ownership
        // goes to the caller.
        return new ContinueWatchingSection(continueWatchingDependencies());
    });
    // Each opening gets its own controller, so no ticket state carries over from an earlier visit
    // through it.
    registerPage(routes::allTickets,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<TicketsScreen>(ticketsController()); });
    registerPage(routes::faq, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<FaqScreen>(*AppServices::instance().helpContentService);
    });
    registerPage(routes::rules, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<RulesScreen>(*AppServices::instance().helpContentService);
    });
    registerPage(routes::aboutUs, [](const PageArgs&) -> QWidget* { return createTrackedScreen<AboutScreen>(); });
    registerPage(routes::myRequests, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<MyRequestsScreen>(
            MyRequestsController::Dependencies{&*AppServices::instance().profileService, {}});
    });
    // The dependencies are gathered anew for each screen that is opened.
    registerPage(routes::aiChat,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<AiChatScreen>(aiChatDependencies()); });
}

}  // namespace lists
