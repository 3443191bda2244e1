/*
 * Fills the page registry at start-up and connects the player's full-screen switching to the main
 * window.
 */
#include "app/RegisterPages.h"

#include "app/MainWindow.h"
#include "features/account/registration/AccountPages.h"
#include "features/catalogue/registration/CataloguePages.h"
#include "features/downloads/registration/DownloadsPages.h"
#include "features/lists/registration/ListPages.h"
#include "features/player/platform/WindowFullscreen.h"
#include "features/player/registration/PlayerPages.h"
#include "ui/components/PlaceholderPages.h"

#include <QWidget>
#include <QWindow>

void registerAppPages() {
    // Goes first, so that the feature registrations after it can take the place of a placeholder.
    registerPlaceholderPages();
    catalogue::registerCataloguePages();
    lists::registerListPages();
    downloads::registerDownloadsPages();
    account::registerAccountPages();
    player::registerPlayerPages();
    // The player's full screen switches the client's one window, through the window service.
    player::WindowFullscreen::instance().setOptions(
        player::WindowFullscreen::Options{150,
                                          [] {
                                              // Looked up on each call, so registration may run
                                              // before a main window exists. The result is null
                                              // without a window, and also while its top-level
                                              // widget has no native handle yet.
                                              QWidget* w = WindowService::instance().mainWindow();
                                              return w ? w->window()->windowHandle() : nullptr;
                                          },
                                          [] { return ensureWindowManager(); }});
}
