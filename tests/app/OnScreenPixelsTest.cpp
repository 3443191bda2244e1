#include "FakeService.h"
#include "account/AccountTestFixture.h"
#include "app/InitServices.h"
#include "app/MainWindow.h"
#include "app/RootApp.h"
#include "app/SplashHandOver.h"
#include "core/AppServices.h"
#include "shell/foundation/NavigationTimings.h"
#include "shell/navigation/NavigationService.h"

#include <QDir>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {


// Pixels that differ clearly between two pictures of the same size.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); y += 2)
        for (int x = 0; x < std::min(a.width(), b.width()); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60) ++n;
        }
    return n;
}

// What the window really holds on screen (its backing store, after every
// move and partial repaint) against a fresh rendering of its widgets: a widget
// that claims to be opaque but paints nothing leaves old pixels on screen that
// a fresh rendering never shows.
class OnScreenPixelsTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        initServices();
        loginWith(sample::kVipToken);
        NavigationTimings fast;
        fast.playbackScale = 0.2;
        timings = std::make_unique<ScopedNavigationTimings>(fast);
        window = std::make_unique<QWidget>();
        window->resize(1280, 760);
        WindowService::instance().setMainWindow(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new RootApp(
            [] { return mainShellFactory()(*AppServices::instance().navigationService, kSplashHandOverTab); },
            window.get()));
        window->show();
        pumpEvents(300);
    }
    void TearDown() override {
        window.reset();
        WindowService::instance().setMainWindow(nullptr);
        pumpEvents(50);
        CoreServiceTest::TearDown();
    }

    ScopedPreferences prefs;
    std::unique_ptr<ScopedNavigationTimings> timings;
    std::unique_ptr<QWidget> window;
};

TEST_F(OnScreenPixelsTest, EveryRootTabOnScreenMatchesItsWidgetsAfterTheSlide) {
    NavigationService& navigation = *AppServices::instance().navigationService;
    // Home, then each tab in turn, sliding both ways.
    for (int tab : {4, 2, 3, 1, 4, 2}) {
        SCOPED_TRACE(tab);
        navigation.switchRootTab(tab);
        pumpEvents(1200);  // the slide, the tab's load and its pictures
        const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(onScreen.isNull());
        const int differing = differingPixels(onScreen, rendered);
        if (differing > 2000) {
            onScreen.save(testPicturePath(QStringLiteral("on-screen-tab-%1.png").arg(tab)));
            rendered.save(testPicturePath(QStringLiteral("rendered-tab-%1.png").arg(tab)));
        }
        EXPECT_LE(differing, 2000) << "stale pixels on screen";
    }
}

}  // namespace
