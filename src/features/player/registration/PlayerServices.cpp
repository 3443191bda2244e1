/*
 * Builds the player's services and hands them to the container. The order matters: each API object
 * is set before the service that takes its pointer, and the HTTP client must be there before the
 * first line, because the pointers are taken at once.
 */
#include "features/player/registration/PlayerServices.h"

#include "core/AppServices.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "features/player/external/ExternalPlayerService.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/service/AdApi.h"
#include "features/player/service/PlayerService.h"
#include "features/player/service/WatchHistoryStore.h"

namespace player {

void registerPlayerServices(AppServices& s) {
    s.downloadLinksApi.set(new DownloadLinksApi(&*s.httpClient));
    s.downloadLinksService.set(new DownloadLinksService(&*s.downloadLinksApi));
    s.adApi.set(new AdApi(&*s.httpClient));
    s.playerService.set(new PlayerService(&*s.adApi));
    s.externalPlayerService.set(new ExternalPlayerService());
    s.externalDownloaderService.set(new ExternalDownloaderService());
    s.watchHistoryStore.set(new WatchHistoryStore());
}

}  // namespace player
