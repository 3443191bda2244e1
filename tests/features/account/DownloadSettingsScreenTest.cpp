#include "features/account/settings/DownloadSettingsScreen.h"
#include "core/Preferences.h"
#include "DownloadSettingsTestHome.h"
#include "features/account/settings/DownloadSettingsController.h"
#include "features/account/settings/SettingsService.h"
#include "features/account/settings/SettingsViews.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForLayout.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace account;

namespace {

struct AppliedSettings {
    int c;
    int s;
    qint64 b;
};

class DownloadSettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrackedScreenState::setNavControllerOverride(&nav);
        service.setFolderPicker(
            [](const QString&) { return QtFuture::makeReadyFuture(std::optional<QString>("/media/films")); });
        // Right to left for the whole application, as the client runs: a style
        // sheet's text-align then reads mirrored, which the window alone does not show.
        previousDirection = QApplication::layoutDirection();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1000, 1200);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        auto* controller =
            new DownloadSettingsController(DownloadSettingsController::Dependencies{&service, &downloaders,
                                                                                    [this](int c, int s, qint64 b) {
                                                                                        applied.push_back({c, s, b});
                                                                                    }},
                                           [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
        screen = createTrackedScreen<DownloadSettingsScreen>(controller);
        l->addWidget(screen);
        window.show();
    }
    void TearDown() override {
        delete screen;
        TrackedScreenState::setNavControllerOverride(nullptr);
        QApplication::setLayoutDirection(previousDirection);
    }

    Qt::LayoutDirection previousDirection = Qt::LeftToRight;

    ScopedPreferences prefs;
    ScopedHome home;
    NavController nav;
    SettingsService service;
    player::ExternalDownloaderService downloaders{true};  // shows the Windows-only notice too
    std::vector<AppliedSettings> applied;
    QWidget window;
    DownloadSettingsScreen* screen = nullptr;
};
}  // namespace

TEST_F(DownloadSettingsScreenTest, LoadsShowsAndSavesThroughTheViews) {
    Preferences::instance().setString("pref_concurrent", QStringLiteral("۲"));
    Preferences::instance().setString("pref_speed", QStringLiteral("۱۲۸۰kb"));
    Preferences::instance().setString("pref_path", "/data/downloads");
    // The first notification ends the loading state.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    screen->controller()->reloadDownloadSettings();
    ASSERT_TRUE(waitUntil([&] { return screen->concurrentSlider()->valueText() == QStringLiteral("2 فایل"); }));
    EXPECT_EQ(screen->pageDescriptor().key, "download_settings");
    EXPECT_FALSE(screen->loadingIndicator()->isVisible());
    EXPECT_TRUE(screen->builtInSection()->isVisible());
    EXPECT_FALSE(screen->idmNotice()->isVisible());
    EXPECT_EQ(screen->speedSlider()->valueText(), QStringLiteral("1.3 مگابایت بر ثانیه"));
    EXPECT_EQ(screen->threadsSlider()->valueText(), QStringLiteral("4 ترد"));
    EXPECT_EQ(screen->speedSlider()->slider()->value(), 10);
    ASSERT_TRUE(waitForSettledWindow(&window));
    window.grab().save(testPicturePath("download_settings.png"));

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
    EXPECT_EQ(applied[0].b, 896 * 1024);
    ASSERT_TRUE(waitUntil([&] {
        return SnackbarHost::of(&window)->currentText() == QStringLiteral("تنظیمات دانلود با موفقیت ذخیره شد.");
    }));
    EXPECT_EQ(Preferences::instance().getInt("pref_download_threads").value_or(0), 6);
}

TEST_F(DownloadSettingsScreenTest, ChoosingAnotherDownloaderHidesTheBuiltInViews) {
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    SettingsDropdown* dropdown = screen->downloaderDropdown();
    QTest::mouseClick(dropdown->field(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dropdown->menu() != nullptr; }));
    const auto entries = dropdown->menu()->findChildren<QPushButton*>("settings-dropdown-entry");
    ASSERT_EQ(entries.size(), 3);
    ASSERT_TRUE(waitForSettledWindow(&window));
    window.grab().save(testPicturePath("download_settings_menu.png"));
    QTest::mouseClick(entries[1], Qt::LeftButton);  // the external download manager
    ASSERT_TRUE(waitUntil([&] { return screen->idmNotice()->isVisible(); }));
    EXPECT_FALSE(screen->builtInSection()->isVisible());
    EXPECT_EQ(dropdown->value(), QStringLiteral("دانلود منیجر IDM"));
    ASSERT_TRUE(waitForSettledWindow(&window));
    window.grab().save(testPicturePath("download_settings_idm.png"));

    screen->controller()->setDownloader(QStringLiteral("مرورگر"));
    EXPECT_FALSE(screen->idmNotice()->isVisible());
    EXPECT_FALSE(screen->builtInSection()->isVisible());

    // Reset brings back the built-in views and the default values.
    QTest::mouseClick(screen->actionsRow()->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->builtInSection()->isVisible());
    EXPECT_EQ(screen->folderLabel()->toolTip(), "Kavoro/Download");
}

TEST_F(DownloadSettingsScreenTest, TappingTheFolderRowPicksAndStoresAFolder) {
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    auto* row = screen->findChild<QWidget*>("settings-folder-row");
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->folderLabel()->toolTip() == "/media/films"; }));
    EXPECT_EQ(Preferences::instance().getString("pref_path").value_or(""), "/media/films");
}

// A long folder is shortened to the width its label has, not to 80 px, and
// again when that width changes.
TEST_F(DownloadSettingsScreenTest, ALongFolderFillsItsLabelAndFollowsItsWidth) {
    const QString longPath = QStringLiteral(
        "/media/films/a-very-long-folder-name/that-keeps-going/and-going/and-going-further/through-more-folders/to-the-very-end");
    service.setFolderPicker(
        [longPath](const QString&) { return QtFuture::makeReadyFuture(std::optional<QString>(longPath)); });
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    QTest::mouseClick(screen->findChild<QWidget*>("settings-folder-row"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->folderLabel()->toolTip() == longPath; }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    QLabel* label = screen->folderLabel();
    auto shownWidth = [&] { return label->fontMetrics().horizontalAdvance(label->text()); };
    EXPECT_LE(shownWidth(), label->width());
    EXPECT_GT(shownWidth(), label->width() - 40);  // fills its label
    EXPECT_GT(shownWidth(), 200);
    ASSERT_TRUE(resizeAndSettle(&window, QSize(600, 1200)));
    EXPECT_LE(shownWidth(), label->width());
    EXPECT_GT(shownWidth(), label->width() - 40);
}

namespace {
// The mean x of the pixels of `img` that `match` accepts, or -1 when none does.
double meanX(const QImage& img, const std::function<bool(QColor)>& match) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (match(img.pixelColor(x, y))) {
                sum += x;
                ++n;
            }
    return n ? sum / n : -1;
}
bool reddish(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }
bool light(QColor c) { return c.lightness() > 170; }
}  // namespace

// The speed slider's unlimited end is the one its hint names: the left; the
// dropdown's entries align right like every text; the page scrolls with the
// dark page bar, not the light native one.
TEST_F(DownloadSettingsScreenTest, SpeedSliderDropdownAndScrollBarReadRightToLeft) {
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    SettingsSliderRow* speed = screen->speedSlider();
    speed->setValue(0, QStringLiteral("نامحدود"));
    ASSERT_TRUE(waitForSettledWindow(&window));
    const QImage atZero = speed->slider()->grab().toImage();
    EXPECT_LT(meanX(atZero, reddish), atZero.width() / 4.0);  // the thumb stands at the left end
    QLabel* unlimited = nullptr;
    for (QLabel* l : speed->endLabels()->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("نامحدود")) unlimited = l;
    ASSERT_NE(unlimited, nullptr);
    EXPECT_LT(unlimited->geometry().center().x(), speed->endLabels()->width() / 2);
    // The other sliders keep the right-to-left order: their minimum at the right.
    SettingsSliderRow* threads = screen->threadsSlider();
    threads->setValue(1, QStringLiteral("1 ترد"));
    ASSERT_TRUE(waitForSettledWindow(&window));
    const QImage atOne = threads->slider()->grab().toImage();
    EXPECT_GT(meanX(atOne, reddish), atOne.width() * 3 / 4.0);

    SettingsDropdown* dropdown = screen->downloaderDropdown();
    QTest::mouseClick(dropdown->field(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dropdown->menu() != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    for (QPushButton* entry : dropdown->menu()->findChildren<QPushButton*>("settings-dropdown-entry")) {
        const QImage img = entry->grab().toImage();
        EXPECT_GT(meanX(img, light), img.width() / 2.0) << entry->accessibleName().toStdString();
    }
    window.grab().save(testPicturePath("download_settings_menu_open.png"));
    QTest::keyClick(dropdown->menu(), Qt::Key_Escape);

    ASSERT_TRUE(resizeAndSettle(&window, QSize(1000, 500)));  // taller content than the page: the bar shows
    QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_LE(bar->width(), 8);
    // As it shows on the page: the window's picture where the bar is.
    const QImage barImg = window.grab().toImage().copy(QRect(bar->mapTo(&window, QPoint(0, 0)), bar->size()));
    int lightPixels = 0;
    for (int y = 0; y < barImg.height(); ++y)
        for (int x = 0; x < barImg.width(); ++x) lightPixels += barImg.pixelColor(x, y).lightness() > 200;
    EXPECT_LT(lightPixels, barImg.width() * barImg.height() / 20);
    window.grab().save(testPicturePath("download_settings_scrolling.png"));
}
