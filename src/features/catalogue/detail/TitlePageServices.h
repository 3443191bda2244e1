#pragma once

class AccountStatusService;
class WatchlistRepository;

namespace catalogue {

class MediaService;
class WatchProgressService;

// What the title page and its sections build their controllers over; the
// catalogue's page registration hands over the app's.
struct TitlePageServices {
    MediaService* media = nullptr;
    AccountStatusService* account = nullptr;
    WatchlistRepository* watchlist = nullptr;
    WatchProgressService* watchProgress = nullptr;
};

}  // namespace catalogue
