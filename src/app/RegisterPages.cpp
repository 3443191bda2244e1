#include "app/RegisterPages.h"

#include "account/DownloadSettingsScreen.h"
#include "app/MainWindow.h"
#include "components/PlaceholderPages.h"
#include "player/internal/PlayerArgs.h"
#include "player/internal/PlayerScreen.h"
#include "player/platform/WindowFullscreen.h"
#include "services/download/ui/DownloadsScreen.h"
#include "shell/navigation/PageRegistry.h"

#include <QWidget>
#include <QWindow>

void registerAppPages() {
    registerPlaceholderPages();
    registerPage(routes::downloads, [](const PageArgs&) -> QWidget* { return makeDownloadsScreen(); });
    registerPage(routes::downloadSettings, [](const PageArgs&) -> QWidget* { return makeDownloadSettingsScreen(); });
    registerPage(routes::player, [](const PageArgs& args) -> QWidget* {
        return new PlayerScreen(PlayerArgs::fromJson(args.data));
    });
    // The player's full screen switches the client's one window, through the window service.
    WindowFullscreen::instance().setOptions(WindowFullscreen::Options{
        150,
        [] {
            QWidget* w = WindowService::instance().mainWindow();
            return w ? w->window()->windowHandle() : nullptr;
        },
        [] { return ensureWindowManager(); }});
}
