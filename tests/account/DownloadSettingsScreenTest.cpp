/*
 * Drives the download settings page through its own widgets and checks what reaches the
 * controller, the preferences, the apply callback and the snackbar. The fixture puts a new screen
 * into a shown right-to-left window, with its own navigation controller and a folder picker that
 * answers at once. Loading is asynchronous, so a test waits for isLoading() to turn false before
 * it touches a view. From there a change travels from slider, dropdown or row to the controller's
 * settings and back to the labels.
 */
#include "account/DownloadSettingsController.h"
#include "account/DownloadSettingsScreen.h"
#include "account/SettingsService.h"
#include "account/SettingsViews.h"
#include "components/LoadingViews.h"
#include "core/Preferences.h"
#include "DownloadSettingsTestHome.h"
#include "player/ExternalDownloaderService.h"
#include "shell/foundation/OverlayLayer.h"
#include "shell/foundation/Snackbar.h"
#include "shell/navigation/NavController.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Pictures land in a folder beside the one holding the executable; mkpath creates it when absent,
// since saving an image creates no folders.
QString picturePath(const QString& name) {
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../pictures");
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// One call of the apply callback, its arguments kept in order. The save test expects 2, 6 and
// 917504 after choosing two files, six threads and 896 KB/s.
struct Applied { int c; int s; qint64 b; };

class DownloadSettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must precede createTrackedScreen, whose initTrackedScreen registers the screen with
        // whichever controller is set by then.
        TrackedScreenState::setNavControllerOverride(&nav);
        service.setFolderPicker([] { return QtFuture::makeReadyFuture(std::optional<QString>("/media/films")); });
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1000, 1200);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        // Both callbacks capture the fixture, so the screen and its controller must not outlive
        // it.
        auto* controller = new DownloadSettingsController(
            service, downloaders, [this](int c, int s, qint64 b) { applied.push_back({c, s, b}); },
            [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
        screen = createTrackedScreen<DownloadSettingsScreen>(controller);
        l->addWidget(screen);
        window.show();
    }
    void TearDown() override {
        // Deleting the screen unregisters it from the navigation controller, so this runs while
        // the override still points at nav and the services are alive.
        delete screen;
        TrackedScreenState::setNavControllerOverride(nullptr);
    }

    // Members are built in this order and destroyed in reverse, so these two are in place before
    // the services and go after the window.
    ScopedPreferences prefs;
    ScopedHome home;
    NavController nav;
    SettingsService service;
    ExternalDownloaderService downloaders{true};  // shows the Windows-only notice too
    std::vector<Applied> applied;
    QWidget window;
    DownloadSettingsScreen* screen = nullptr;
};
} // namespace

TEST_F(DownloadSettingsScreenTest, LoadsShowsAndSavesThroughTheViews) {
    // Digits are stored in Persian script, yet the labels checked below show Latin ones, so
    // loading has to read both the number and its "kb" suffix from such text.
    Preferences::instance().setString("pref_concurrent", QStringLiteral("۲"));
    Preferences::instance().setString("pref_speed", QStringLiteral("۱۲۸۰kb"));
    Preferences::instance().setString("pref_path", "/data/downloads");
    // The first notification ends the loading state.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->isLoading(); }));
    // SetUp built the screen before these preferences were written, so its first load may have
    // missed them; this one reads them for certain.
    screen->controller()->reloadDownloadSettings();
    ASSERT_TRUE(waitUntil([&] { return screen->concurrentSlider()->valueText() == QStringLiteral("2 فایل"); }));
    EXPECT_EQ(screen->pageDescriptor().key, "download_settings");
    EXPECT_FALSE(screen->loadingIndicator()->isVisible());
    EXPECT_TRUE(screen->builtInSection()->isVisible());
    EXPECT_FALSE(screen->idmNotice()->isVisible());
    // 1280 KB / 1024 = 1.25 MB, shown rounded to one decimal.
    EXPECT_EQ(screen->speedSlider()->valueText(), QStringLiteral("1.3 مگابایت بر ثانیه"));
    EXPECT_EQ(screen->threadsSlider()->valueText(), QStringLiteral("4 ترد"));
    // The thumb counts steps of 128 KB/s from zero: 1280 / 128 = 10. Position 7 below therefore
    // means 7 * 128 = 896.
    EXPECT_EQ(screen->speedSlider()->slider()->value(), 10);
    pumpEvents(30);
    window.grab().save(picturePath("download_settings.png"));

    // Moving a slider changes the settings; the thumb steps are 1 and 128 KB/s.
    screen->threadsSlider()->slider()->setValue(5);  // 1 + 5 steps
    EXPECT_EQ(screen->controller()->settings().threads, 6);
    screen->speedSlider()->slider()->setValue(7);
    EXPECT_EQ(screen->controller()->settings().speed, QStringLiteral("۸۹۶kb"));
    EXPECT_EQ(screen->speedSlider()->valueText(), QStringLiteral("896 کیلوبایت بر ثانیه"));

    QTest::mouseClick(screen->actionsRow()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !applied.empty(); }));
    EXPECT_EQ(applied[0].c, 2);
    EXPECT_EQ(applied[0].s, 6);
    // The setting is text in KB, while the callback gets bytes: 896 * 1024 = 917504.
    EXPECT_EQ(applied[0].b, 896 * 1024);
    ASSERT_TRUE(waitUntil([&] {
        return SnackbarHost::of(&window)->currentText() == QStringLiteral("تنظیمات دانلود با موفقیت ذخیره شد.");
    }));
    EXPECT_EQ(Preferences::instance().getInt("pref_download_threads").value_or(0), 6);
}

TEST_F(DownloadSettingsScreenTest, ChoosingAnotherDownloaderHidesTheBuiltInViews) {
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->isLoading(); }));
    SettingsDropdown* dropdown = screen->downloaderDropdown();
    QTest::mouseClick(dropdown->field(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dropdown->menu() != nullptr; }));
    const auto entries = dropdown->menu()->findChildren<QPushButton*>("settings-dropdown-entry");
    // Has to be an ASSERT, because entries[1] is indexed below.
    ASSERT_EQ(entries.size(), 3);
    pumpEvents(30);
    window.grab().save(picturePath("download_settings_menu.png"));
    QTest::mouseClick(entries[1], Qt::LeftButton);  // the external download manager
    ASSERT_TRUE(waitUntil([&] { return screen->idmNotice()->isVisible(); }));
    EXPECT_FALSE(screen->builtInSection()->isVisible());
    EXPECT_EQ(dropdown->value(), QStringLiteral("دانلود منیجر IDM"));
    pumpEvents(30);
    window.grab().save(picturePath("download_settings_idm.png"));

    // A third choice shows neither the notice nor the built-in section, so the two are not simply
    // opposites of each other.
    screen->controller()->setDownloader(QStringLiteral("مرورگر"));
    EXPECT_FALSE(screen->idmNotice()->isVisible());
    EXPECT_FALSE(screen->builtInSection()->isVisible());

    // Reset brings back the built-in views and the default values.
    QTest::mouseClick(screen->actionsRow()->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->builtInSection()->isVisible());
    EXPECT_EQ(screen->folderLabel()->toolTip(), "Kavoro/Download");
}

TEST_F(DownloadSettingsScreenTest, TappingTheFolderRowPicksAndStoresAFolder) {
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->isLoading(); }));
    auto* row = screen->findChild<QWidget*>("settings-folder-row");
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->folderLabel()->toolTip() == "/media/films"; }));
    // The folder is stored by the pick itself; the save button is not clicked here.
    EXPECT_EQ(Preferences::instance().getString("pref_path").value_or(""), "/media/films");
}
