#include "app/ClientMain.h"

#include "app/AppIdentity.h"
#include "app/AppResources.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/RegisterPages.h"
#include "app/RootApp.h"
#include "app/SplashScreen.h"
#include "core/AllocatorLimits.h"
#include "core/Log.h"
#include "core/PlatformInfo.h"
#include "core/Preferences.h"
#include "core/ProfileLock.h"

#include <clocale>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Tells the user why this copy does not start; the running copy keeps the profile.
void refuseSecondCopy(const ProfileLock& profile) {
    logLine(QStringLiteral("PROFILE IN USE: ") + profile.lockPath());
    initSplashFonts();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kavoro"), kProfileInUseMessage, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    box.exec();
}
}  // namespace

int runClient(int argc, char** argv) {
    allocatorLimits::setForStart();
    QApplication app(argc, argv);
    // The media engine parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    applyAppIdentity();
    installQtTranslations(app);
    // One running copy per profile, checked before anything reads or writes it.
    ProfileLock profile(Preferences::folder());
    if (!profile.tryAcquire()) {
        refuseSecondCopy(profile);
        return kProfileInUseExitCode;
    }
    Preferences::instance().removeStaleTemporaries();
    // The first frame is the splash's veiled page: it draws no text, so the
    // font database waits for the splash's content, which follows that frame.
    initFirstFrameResources();
    registerAppPages();

    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    WindowService::instance().setMainWindow(&window);
    if (PlatformInfo::instance().isDesktopPlatform) {
        prepareMainWindow(&window, WindowOptions{},
                          [&window] { return showMainWindow(&window).then(&window, [] { initRemainingFonts(); }); });
    } else {
        initRemainingFonts();
    }
    // The root application fills the window; its first page is the splash,
    // which runs the start-up sequence and hands over to the main shell.
    auto* root = new RootApp([] { return new SplashScreen(); }, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);

    // The media engine's library is opened by the player layer where a user is about to play.
    // The shared image cache is configured from ImageCacheConfig by the image loader.
    return app.exec();
}
