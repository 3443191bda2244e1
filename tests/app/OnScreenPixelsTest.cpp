#include "FakeService.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/navigation/NavigationService.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QWindow>

namespace {

// Pixels that differ clearly between two pictures of the same size.
int clearlyDifferingPixels(const QImage& a, const QImage& b) {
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
class OnScreenPixelsTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.2);
        ASSERT_TRUE(waitForQuietWindow(window.get()));
    }
};

TEST_F(OnScreenPixelsTest, EveryRootTabOnScreenMatchesItsWidgetsAfterTheSlide) {
    NavigationService& navigation = *AppServices::instance().navigationService;
    // Home, then each tab in turn, sliding both ways.
    for (int tab : {4, 2, 3, 1, 4, 2}) {
        SCOPED_TRACE(tab);
        navigation.switchRootTab(tab);
        // The slide, the tab's load and its pictures; then the repaint they asked for. Stale pixels stay.
        ASSERT_TRUE(waitForQuietWindow(window.get()));
        ASSERT_TRUE(waitForAnswersHandled(NetworkImageLoader::shared().findChild<QNetworkAccessManager*>()));
        QImage onScreen, rendered;
        int differing = 0;
        waitUntil(
            [&] {
                onScreen =
                    window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
                rendered = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
                differing = clearlyDifferingPixels(onScreen, rendered);
                return !onScreen.isNull() && differing <= 2000;
            },
            5000);
        ASSERT_FALSE(onScreen.isNull());
        if (differing > 2000) {
            onScreen.save(testPicturePath(QStringLiteral("on-screen-tab-%1.png").arg(tab)));
            rendered.save(testPicturePath(QStringLiteral("rendered-tab-%1.png").arg(tab)));
        }
        EXPECT_LE(differing, 2000) << "stale pixels on screen";
    }
}

}  // namespace
