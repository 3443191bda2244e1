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
namespace account {
class SettingsService;
class AuthApi;
class AuthService;
class ProfileApi;
class ProfileService;
class PlansApi;
class PlansService;
class NotificationsApi;
class NotificationsService;
class NotificationSettingsApi;
}  // namespace account
namespace catalogue {
class HomeService;
class HomeFeedCache;
class HomeApi;
class CategoryDataRepository;
class CategoryDataApi;
class FilterDataCache;
class CategoryDataCache;
class ArtistsApi;
class ArtistsRepository;
class BoxOfficeCache;
class MediaApi;
class MediaService;
class NewsApi;
class NewsService;
class WatchProgressApi;
class WatchProgressService;
}  // namespace catalogue
namespace downloads {
class DownloadManagerService;
}  // namespace downloads
namespace lists {
class AiChatApi;
class AiChatService;
class HelpContentService;
class PlaylistApi;
class PlaylistService;
}  // namespace lists
namespace player {
class ExternalDownloaderService;
class WatchHistoryStore;
class AdApi;
class PlayerService;
class DownloadLinksApi;
class DownloadLinksService;
class ExternalPlayerService;
}  // namespace player
class UpdateApi;
class UpdateService;
class AccountStatusApi;
class AccountStatusService;
class NavigationService;
class NavController;
class WatchlistApi;
class WatchlistRepository;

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
    ServiceField<catalogue::MediaApi> mediaApi{"mediaApi"};
    ServiceField<catalogue::MediaService> mediaService{"mediaService"};
    ServiceField<account::PlansApi> plansApi{"plansApi"};
    ServiceField<catalogue::WatchProgressApi> watchProgressApi{"watchProgressApi"};
    ServiceField<catalogue::WatchProgressService> watchProgressService{"watchProgressService"};
    ServiceField<catalogue::NewsApi> newsApi{"newsApi"};
    ServiceField<catalogue::NewsService> newsService{"newsService"};
    ServiceField<player::DownloadLinksApi> downloadLinksApi{"downloadLinksApi"};
    ServiceField<player::DownloadLinksService> downloadLinksService{"downloadLinksService"};
    ServiceField<NavigationService> navigationService{"navigationService"};
    ServiceField<lists::HelpContentService> helpContentService{"helpContentService"};
    ServiceField<catalogue::BoxOfficeCache> boxOfficeCache{"boxOfficeCache"};
    ServiceField<catalogue::ArtistsApi> artistsApi{"artistsApi"};
    ServiceField<catalogue::ArtistsRepository> artistsRepository{"artistsRepository"};
    ServiceField<UpdateApi> updateApi{"updateApi"};
    ServiceField<UpdateService> updateService{"updateService"};
    ServiceField<account::AuthApi> authApi{"authApi"};
    ServiceField<account::AuthService> authService{"authService"};
    ServiceField<AccountStatusApi> accountStatusApi{"accountStatusApi"};
    ServiceField<AccountStatusService> accountStatusService{"accountStatusService"};
    ServiceField<WatchlistApi> watchlistApi{"watchlistApi"};
    ServiceField<WatchlistRepository> watchlistRepository{"watchlistRepository"};
    ServiceField<account::PlansService> plansService{"plansService"};
    ServiceField<lists::AiChatApi> aiChatApi{"aiChatApi"};
    ServiceField<lists::AiChatService> aiChatService{"aiChatService"};
    ServiceField<account::ProfileApi> profileApi{"profileApi"};
    ServiceField<account::ProfileService> profileService{"profileService"};
    ServiceField<lists::PlaylistApi> playlistApi{"playlistApi"};
    ServiceField<lists::PlaylistService> playlistService{"playlistService"};
    ServiceField<account::NotificationSettingsApi> notificationSettingsApi{"notificationSettingsApi"};
    ServiceField<account::SettingsService> settingsService{"settingsService"};
    ServiceField<player::AdApi> adApi{"adApi"};
    ServiceField<player::PlayerService> playerService{"playerService"};
    ServiceField<player::ExternalPlayerService> externalPlayerService{"externalPlayerService"};
    ServiceField<player::WatchHistoryStore> watchHistoryStore{"watchHistoryStore"};
    ServiceField<downloads::DownloadManagerService> downloadManagerService{
        "downloadManagerService"};  // the process's one instance
    ServiceField<player::ExternalDownloaderService> externalDownloaderService{"externalDownloaderService"};
    ServiceField<account::NotificationsApi> notificationsApi{"notificationsApi"};
    ServiceField<account::NotificationsService> notificationsService{"notificationsService"};
    ServiceField<catalogue::CategoryDataCache> categoryDataCache{"categoryDataCache"};
    ServiceField<catalogue::FilterDataCache> filterDataCache{"filterDataCache"};
    ServiceField<catalogue::CategoryDataApi> categoryDataApi{"categoryDataApi"};
    ServiceField<catalogue::CategoryDataRepository> categoryDataRepository{"categoryDataRepository"};
    ServiceField<catalogue::HomeApi> homeApi{"homeApi"};
    ServiceField<catalogue::HomeFeedCache> homeFeedCache{"homeFeedCache"};
    ServiceField<catalogue::HomeService> homeService{"homeService"};
    ServiceField<NavController> navController{"navController"};  // home tab current

    bool initialized = false;

    AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
};
