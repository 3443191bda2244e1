/*
 * Ties the player's routes to functions that build their widgets. The services are looked up
 * inside those functions, when a page is built, so registering reads nothing from the container.
 * Each page gets a fresh bundle of plain pointers, which it does not own; the container's services
 * and the two process-wide platform objects must outlive it.
 */
#include "features/player/registration/PlayerPages.h"

#include "core/AppServices.h"
#include "core/ContentRef.h"
#include "features/player/builtin/PlayerArgs.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/links/DownloadLinksTab.h"
#include "features/player/links/TextClipboard.h"
#include "features/player/links/WatchOnlineTab.h"
#include "features/player/media/MpvPlayer.h"
#include "features/player/platform/ScreenBrightness.h"
#include "features/player/platform/WindowFullscreen.h"
#include "ui/navigation/PageRegistry.h"

#include <memory>

namespace player {

namespace {
PlayerDependencies playerDependencies() {
    AppServices& s = AppServices::instance();
    PlayerDependencies d;
    // A factory and not an engine: each call makes a new MpvPlayer, owned by whoever receives the
    // pointer.
    d.createEngine = [] { return std::make_unique<MpvPlayer>(); };
    d.service = &*s.playerService;
    d.history = &*s.watchHistoryStore;
    d.brightness = &ScreenBrightness::instance();
    d.fullscreen = &WindowFullscreen::instance();
    return d;
}

LinkControllerServices linkServices() {
    AppServices& s = AppServices::instance();
    LinkControllerServices out;
    out.links = &*s.downloadLinksService;
    out.account = &*s.accountStatusService;
    out.downloads = &*s.downloadManagerService;
    out.downloaders = &*s.externalDownloaderService;
    out.players = &*s.externalPlayerService;
    return out;
}
}  // namespace

void registerPlayerPages() {
    registerPage(routes::downloadLinksTab, [](const PageArgs& args) -> QWidget* {
        return new DownloadLinksTab(args.content, linkServices(), TextClipboard::system(), args.parent);
    });
    registerPage(routes::watchOnlineTab, [](const PageArgs& args) -> QWidget* {
        return new WatchOnlineTab(args.content, linkServices(), args.parent);
    });
    // Unlike the tabs, the player takes its arguments from the page's JSON data and is not given
    // args.parent.
    registerPage(routes::player, [](const PageArgs& args) -> QWidget* {
        return new PlayerScreen(PlayerArgs::fromJson(args.data), playerDependencies());
    });
}

}  // namespace player
