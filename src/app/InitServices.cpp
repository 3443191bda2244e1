#include "app/InitServices.h"

#include "app/UpdateApi.h"
#include "app/UpdateService.h"
#include "core/AccountStatusApi.h"
#include "core/AccountStatusService.h"
#include "core/AppServices.h"
#include "core/HttpClient.h"
#include "core/WatchlistApi.h"
#include "core/WatchlistRepository.h"
#include "features/account/login/AuthApi.h"
#include "features/account/login/AuthService.h"
#include "features/account/notifications/NotificationsApi.h"
#include "features/account/plans/PlansApi.h"
#include "features/account/profile/ProfileApi.h"
#include "features/account/profile/ProfileService.h"
#include "features/account/settings/NotificationSettings.h"
#include "features/account/settings/SettingsService.h"
#include "features/catalogue/artists/ArtistsApi.h"
#include "features/catalogue/categories/CategoryDataApi.h"
#include "features/catalogue/categories/CategoryDataCache.h"
#include "features/catalogue/categories/CategoryDataRepository.h"
#include "features/catalogue/filter/FilterDataCache.h"
#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/home/HomeFeed.h"
#include "features/catalogue/home/HomeService.h"
#include "features/catalogue/media/MediaApi.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/news/NewsApi.h"
#include "features/catalogue/news/NewsService.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "features/catalogue/watch/WatchProgressApi.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/lists/assistant/AiChatService.h"
#include "features/lists/help/HelpContentService.h"
#include "features/lists/playlists/PlaylistApi.h"
#include "features/lists/playlists/PlaylistService.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "features/player/external/ExternalPlayerService.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/service/AdApi.h"
#include "features/player/service/PlayerService.h"
#include "features/player/service/WatchHistoryStore.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"

// Fills the container once, in this order (each line names the field and what it holds):
//   httpClient                  createHttpClient()
//   filterResultCache           empty, entries valid 300 seconds
//   filterDataCache             lifetime 1 day
//   categoryDataCache           lifetime 1 day
//   boxOfficeCache
//   mediaApi
//   categoryDataApi
//   newsApi
//   navigationService
//   mediaService                over mediaApi, filterResultCache, boxOfficeCache
//   categoryDataRepository      over categoryDataApi, filterDataCache, categoryDataCache
//   newsService
//   watchProgressApi
//   watchProgressService
//   downloadLinksApi
//   downloadLinksService
//   plansApi
//   homeApi
//   homeFeedCache
//   homeService                 over homeApi, newsApi, homeFeedCache
//   helpContentService
//   artistsApi
//   artistsRepository
//   updateApi                   holds httpClient itself (not an ApiClient)
//   updateService
//   authApi
//   authService
//   accountStatusApi
//   accountStatusService
//   watchlistApi
//   watchlistRepository         revision starts at 0
//   plansService
//   aiChatApi
//   aiChatService
//   profileApi
//   profileService
//   playlistApi
//   playlistService
//   notificationSettingsApi
//   settingsService             over notificationSettingsApi
//   adApi
//   playerService
//   externalPlayerService
//   watchHistoryStore
//   downloadManagerService      the existing singleton, not a new object
//   externalDownloaderService
//   notificationsApi
//   notificationsService
//   navController               home tab current
// None of these constructors sends a request, reads a preference or starts a timer.
void initServices() {
    AppServices& s = AppServices::instance();
    if (s.initialized) return;

    s.httpClient.set(createHttpClient().release());
    s.boxOfficeCache.set(new BoxOfficeCache);
    s.mediaApi.set(new MediaApi(&*s.httpClient));
    s.newsApi.set(new NewsApi(&*s.httpClient));
    s.navigationService.set(new NavigationService());
    s.mediaService.set(new MediaService(&*s.mediaApi, &*s.boxOfficeCache));
    s.newsService.set(new NewsService(&*s.newsApi));
    s.plansApi.set(new PlansApi(&*s.httpClient));
    s.helpContentService.set(new HelpContentService());
    s.filterDataCache.set(new FilterDataCache());
    s.categoryDataCache.set(new CategoryDataCache());
    s.categoryDataApi.set(new CategoryDataApi(&*s.httpClient));
    s.categoryDataRepository.set(
        new CategoryDataRepository(&*s.categoryDataApi, &*s.categoryDataCache, &*s.filterDataCache));
    s.homeApi.set(new HomeApi(&*s.httpClient));
    s.homeFeedCache.set(new HomeFeedCache());
    s.homeService.set(new HomeService(&*s.homeApi, &*s.newsApi, &*s.homeFeedCache));
    s.watchProgressApi.set(new WatchProgressApi(&*s.httpClient));
    s.watchProgressService.set(new WatchProgressService(&*s.watchProgressApi));
    s.downloadLinksApi.set(new DownloadLinksApi(&*s.httpClient));
    s.downloadLinksService.set(new DownloadLinksService(&*s.downloadLinksApi));
    s.artistsApi.set(new ArtistsApi(&*s.httpClient));
    s.artistsRepository.set(new ArtistsRepository(&*s.artistsApi));
    s.updateApi.set(new UpdateApi(*s.httpClient));
    s.updateService.set(new UpdateService(*s.updateApi));
    s.authApi.set(new AuthApi(&*s.httpClient));
    s.authService.set(new AuthService(&*s.authApi));
    s.accountStatusApi.set(new AccountStatusApi(&*s.httpClient));
    s.accountStatusService.set(new AccountStatusService(&*s.accountStatusApi));
    s.plansService.set(new PlansService(&*s.plansApi));
    s.aiChatApi.set(new AiChatApi(&*s.httpClient));
    s.aiChatService.set(new AiChatService(&*s.aiChatApi));
    s.profileApi.set(new ProfileApi(&*s.httpClient));
    s.profileService.set(new ProfileService(&*s.profileApi));
    s.playlistApi.set(new PlaylistApi(&*s.httpClient));
    s.playlistService.set(new PlaylistService(&*s.playlistApi));
    s.watchlistApi.set(new WatchlistApi(&*s.httpClient));
    s.watchlistRepository.set(new WatchlistRepository(&*s.watchlistApi));
    s.notificationSettingsApi.set(new NotificationSettingsApi(&*s.httpClient));
    s.settingsService.set(new SettingsService());
    s.settingsService->setNotificationSettingsApi(&*s.notificationSettingsApi);
    s.adApi.set(new AdApi(&*s.httpClient));
    s.playerService.set(new PlayerService(&*s.adApi));
    s.externalPlayerService.set(new ExternalPlayerService());
    s.watchHistoryStore.set(new WatchHistoryStore());
    s.downloadManagerService.set(&DownloadManagerService::instance());
    s.externalDownloaderService.set(new ExternalDownloaderService());
    s.notificationsApi.set(new NotificationsApi(&*s.httpClient));
    s.notificationsService.set(new NotificationsService(&*s.notificationsApi));
    s.navController.set(new NavController());

    s.initialized = true;
}
