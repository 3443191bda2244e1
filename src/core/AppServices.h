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

    // Filled by initServices: the core fields, then each feature's own (its registerXServices).
    ServiceField<HttpClient> httpClient{"httpClient"};
    ServiceField<MediaApi> mediaApi{"mediaApi"};
    ServiceField<MediaService> mediaService{"mediaService"};
    ServiceField<PlansApi> plansApi{"plansApi"};
    ServiceField<WatchProgressApi> watchProgressApi{"watchProgressApi"};
    ServiceField<WatchProgressService> watchProgressService{"watchProgressService"};
    ServiceField<NewsApi> newsApi{"newsApi"};
    ServiceField<NewsService> newsService{"newsService"};
    ServiceField<DownloadLinksApi> downloadLinksApi{"downloadLinksApi"};
    ServiceField<DownloadLinksService> downloadLinksService{"downloadLinksService"};
    ServiceField<NavigationService> navigationService{"navigationService"};
    ServiceField<HelpContentService> helpContentService{"helpContentService"};
    ServiceField<BoxOfficeCache> boxOfficeCache{"boxOfficeCache"};
    ServiceField<ArtistsApi> artistsApi{"artistsApi"};
    ServiceField<ArtistsRepository> artistsRepository{"artistsRepository"};
    ServiceField<UpdateApi> updateApi{"updateApi"};
    ServiceField<UpdateService> updateService{"updateService"};
    ServiceField<AuthApi> authApi{"authApi"};
    ServiceField<AuthService> authService{"authService"};
    ServiceField<AccountStatusApi> accountStatusApi{"accountStatusApi"};
    ServiceField<AccountStatusService> accountStatusService{"accountStatusService"};
    ServiceField<WatchlistApi> watchlistApi{"watchlistApi"};
    ServiceField<WatchlistRepository> watchlistRepository{"watchlistRepository"};
    ServiceField<PlansService> plansService{"plansService"};
    ServiceField<AiChatApi> aiChatApi{"aiChatApi"};
    ServiceField<AiChatService> aiChatService{"aiChatService"};
    ServiceField<ProfileApi> profileApi{"profileApi"};
    ServiceField<ProfileService> profileService{"profileService"};
    ServiceField<PlaylistApi> playlistApi{"playlistApi"};
    ServiceField<PlaylistService> playlistService{"playlistService"};
    ServiceField<NotificationSettingsApi> notificationSettingsApi{"notificationSettingsApi"};
    ServiceField<SettingsService> settingsService{"settingsService"};
    ServiceField<AdApi> adApi{"adApi"};
    ServiceField<PlayerService> playerService{"playerService"};
    ServiceField<ExternalPlayerService> externalPlayerService{"externalPlayerService"};
    ServiceField<WatchHistoryStore> watchHistoryStore{"watchHistoryStore"};
    ServiceField<DownloadManagerService> downloadManagerService{
        "downloadManagerService"};  // the process's one instance
    ServiceField<ExternalDownloaderService> externalDownloaderService{"externalDownloaderService"};
    ServiceField<NotificationsApi> notificationsApi{"notificationsApi"};
    ServiceField<NotificationsService> notificationsService{"notificationsService"};
    ServiceField<CategoryDataCache> categoryDataCache{"categoryDataCache"};
    ServiceField<FilterDataCache> filterDataCache{"filterDataCache"};
    ServiceField<CategoryDataApi> categoryDataApi{"categoryDataApi"};
    ServiceField<CategoryDataRepository> categoryDataRepository{"categoryDataRepository"};
    ServiceField<HomeApi> homeApi{"homeApi"};
    ServiceField<HomeFeedCache> homeFeedCache{"homeFeedCache"};
    ServiceField<HomeService> homeService{"homeService"};
    ServiceField<NavController> navController{"navController"};  // home tab current

    bool initialized = false;

    AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
};
