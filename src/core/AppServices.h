#pragma once

// The app-lifetime service container. Created empty on first access, filled
// once by initServices() (src/app/InitServices.cpp) and never reset, rebuilt or
// destroyed: logout, an expired token and a new base address leave every
// field in place. Services reach each other only through it.
//
// Fields are pointers to objects the container owns for the rest of the
// process. Reading a field before it was set is a programming error and aborts
// with the field's name.

class HttpClient;
class HomeService;
class HomeFeedCache;
class HomeApi;
class CategoryDataRepository;
class CategoryDataApi;
class FilterDataCache;
class CategoryDataCache;
class UpdateApi;
class UpdateService;
class AccountStatusApi;
class AccountStatusService;
class NavigationService;
class ArtistsApi;
class ArtistsRepository;
class BoxOfficeCache;
class MediaApi;
class MediaService;
class NewsApi;
class NewsService;
class NavController;
class SettingsService;
class DownloadManagerService;
class ExternalDownloaderService;
class AuthApi;
class AuthService;
class ProfileApi;
class ProfileService;
class PlansApi;
class PlansService;
class NotificationsApi;
class NotificationsService;
class AiChatApi;
class AiChatService;
class HelpContentService;
class WatchHistoryStore;
class AdApi;
class PlayerService;
class WatchlistApi;
class DownloadLinksApi;
class DownloadLinksService;
class NotificationSettingsApi;
class ExternalPlayerService;
class WatchlistRepository;
class PlaylistApi;
class PlaylistService;
class WatchProgressApi;
class WatchProgressService;

namespace appservices_detail {
[[noreturn]] void failUnsetField(const char* name);
[[noreturn]] void failFieldSetTwice(const char* name);
}  // namespace appservices_detail

// One field of the container: set once, read many times.
template <typename T>
class ServiceField {
public:
    explicit ServiceField(const char* name) : name_(name) {}
    ServiceField(const ServiceField&) = delete;
    ServiceField& operator=(const ServiceField&) = delete;

    T& get() const {
        if (!ptr_) appservices_detail::failUnsetField(name_);
        return *ptr_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    bool isSet() const { return ptr_ != nullptr; }
    // Takes ownership for the life of the process.
    void set(T* object) {
        if (ptr_) appservices_detail::failFieldSetTwice(name_);
        ptr_ = object;
    }
    const char* name() const { return name_; }

private:
    const char* name_;
    T* ptr_ = nullptr;
};

class AppServices {
public:
    static AppServices& instance();

    // Declared in the container's field order; initServices fills them in its own order.
    ServiceField<HttpClient> httpClient{"httpClient"};  //  1
    ServiceField<MediaApi> mediaApi{"mediaApi"};  //  3
    ServiceField<MediaService> mediaService{"mediaService"};  //  4
    ServiceField<PlansApi> plansApi{"plansApi"};  //  5
    ServiceField<WatchProgressApi> watchProgressApi{"watchProgressApi"};  //  6
    ServiceField<WatchProgressService> watchProgressService{"watchProgressService"};  //  7
    ServiceField<NewsApi> newsApi{"newsApi"};  // 12
    ServiceField<NewsService> newsService{"newsService"};  // 13
    ServiceField<DownloadLinksApi> downloadLinksApi{"downloadLinksApi"};  // 14
    ServiceField<DownloadLinksService> downloadLinksService{"downloadLinksService"};  // 15
    ServiceField<NavigationService> navigationService{"navigationService"};  // 19
    ServiceField<HelpContentService> helpContentService{"helpContentService"};  // 20
    ServiceField<BoxOfficeCache> boxOfficeCache{"boxOfficeCache"};  // 21
    ServiceField<ArtistsApi> artistsApi{"artistsApi"};  // 22
    ServiceField<ArtistsRepository> artistsRepository{"artistsRepository"};  // 23
    ServiceField<UpdateApi> updateApi{"updateApi"};  // 24
    ServiceField<UpdateService> updateService{"updateService"};  // 25
    ServiceField<AuthApi> authApi{"authApi"};  // 26
    ServiceField<AuthService> authService{"authService"};  // 27
    ServiceField<AccountStatusApi> accountStatusApi{"accountStatusApi"};  // 28
    ServiceField<AccountStatusService> accountStatusService{"accountStatusService"};  // 29
    ServiceField<WatchlistApi> watchlistApi{"watchlistApi"};  // 30
    ServiceField<WatchlistRepository> watchlistRepository{"watchlistRepository"};  // 31
    ServiceField<PlansService> plansService{"plansService"};  // 32
    ServiceField<AiChatApi> aiChatApi{"aiChatApi"};  // 33
    ServiceField<AiChatService> aiChatService{"aiChatService"};  // 34
    ServiceField<ProfileApi> profileApi{"profileApi"};  // 35
    ServiceField<ProfileService> profileService{"profileService"};  // 36
    ServiceField<PlaylistApi> playlistApi{"playlistApi"};  // 37
    ServiceField<PlaylistService> playlistService{"playlistService"};  // 38
    ServiceField<NotificationSettingsApi> notificationSettingsApi{"notificationSettingsApi"};  // 39
    ServiceField<SettingsService> settingsService{"settingsService"};  // 40
    ServiceField<AdApi> adApi{"adApi"};  // 41
    ServiceField<PlayerService> playerService{"playerService"};  // 42
    ServiceField<ExternalPlayerService> externalPlayerService{"externalPlayerService"};  // 43
    ServiceField<WatchHistoryStore> watchHistoryStore{"watchHistoryStore"};  // 44
    ServiceField<DownloadManagerService> downloadManagerService{
        "downloadManagerService"};  // 45 (the process's one instance)
    ServiceField<ExternalDownloaderService> externalDownloaderService{"externalDownloaderService"};  // 46
    ServiceField<NotificationsApi> notificationsApi{"notificationsApi"};  // 47
    ServiceField<NotificationsService> notificationsService{"notificationsService"};  // 48
    ServiceField<CategoryDataCache> categoryDataCache{"categoryDataCache"};
    ServiceField<FilterDataCache> filterDataCache{"filterDataCache"};
    ServiceField<CategoryDataApi> categoryDataApi{"categoryDataApi"};
    ServiceField<CategoryDataRepository> categoryDataRepository{"categoryDataRepository"};
    ServiceField<HomeApi> homeApi{"homeApi"};
    ServiceField<HomeFeedCache> homeFeedCache{"homeFeedCache"};
    ServiceField<HomeService> homeService{"homeService"};
    ServiceField<NavController> navController{"navController"};  // 49 (home tab current)

    bool initialized = false;  // 50

    AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
};
