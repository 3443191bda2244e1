#include "app/ClientMain.h"

#include "app/AppResources.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/RegisterPages.h"
#include "app/RootApp.h"
#include "app/SplashScreen.h"
#include "core/Preferences.h"

#include <clocale>
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

void startClient(QApplication& app, QWidget* window) {
    // The media engine parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    installQtTranslations(app);
    // The launcher holds the profile's lock; nothing has read the profile yet.
    Preferences::instance().removeStaleTemporaries();
    initFirstFrameResources();
    registerAppPages();
    WindowService::instance().setMainWindow(window);

    // The root application fills the window; its first page is the splash,
    // which runs the start-up sequence and hands over to the main shell.
    auto* root = new RootApp(
        [window] {
            auto* splash = new SplashScreen();
            // The splash's first frame is the same veiled page as the launcher's: the icon and the faces
            // its text does not need wait until it is out.
            runAfterFirstPaint(splash, [window] {
                setWindowIcon(window);
                initRemainingFonts();
            });
            return splash;
        },
        window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
    // The launcher's window painted the veiled page itself; from now on the root view paints every pixel.
    setWindowBackgroundTransparent(window);
    // The media engine's library is opened by the player layer where a user is about to play.
    // The shared image cache is configured from ImageCacheConfig by the image loader.
}
