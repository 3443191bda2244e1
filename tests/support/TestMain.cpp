#include "app/AppResources.h"
#include "app/RegisterPages.h"
#include "core/CredentialStore.h"
#include "core/Preferences.h"
#include "support/TestSupport.h"
#include "ui/foundation/AppStyle.h"

#include <clocale>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// Every test program runs with a widget application (offscreen under ctest)
// and the compiled-in assets registered. No test touches the user's own
// preferences, caches or keyring: those point at throw-away places.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kavoro-tests"));
    // libmpv refuses to start under any other numeric locale; the application object set the user's.
    std::setlocale(LC_NUMERIC, "C");
    // The application's own style, as the client installs it at start-up.
    AppStyle::install();
    initAppResources();
    registerAppPages();
    QStandardPaths::setTestModeEnabled(true);
    // Qt keeps its own dialogs' state (a file dialog's columns, view and history) in the user's settings:
    // each test program starts from none, whatever an earlier run or another program left there.
    QTemporaryDir qtSettings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, qtSettings.path());
    QTemporaryDir prefs;
    defaultTestPreferencesFolder() = prefs.path();
    // The picture cache follows the profile: without one of its own, every test program running at once
    // would share one cache folder, and each loader's start-up sweep removes the pictures another just kept.
    if (qEnvironmentVariableIsEmpty("KAVORO_PREFS_DIR")) qputenv("KAVORO_PREFS_DIR", prefs.path().toUtf8());
    Preferences::useFolder(prefs.path());
    setCredentialStore(std::make_unique<MemoryCredentialStore>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
