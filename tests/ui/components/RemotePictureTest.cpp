#include "ui/components/CatalogueViews.h"

#include "support/TestSupport.h"
#include "ui/components/ImageServer.h"
#include "ui/components/NetworkImageLoader.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// A picture box shown on a window of a known colour, its pictures served by the local service.
class RemotePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        images.addImage("wide.png", QSize(400, 100), QColor(Qt::blue));
        images.start();
        NetworkImageSettings settings;
        settings.cacheFolder = cacheDir.path();
        loader = std::make_unique<NetworkImageLoader>(settings);
        NetworkImageLoader::setShared(loader.get());
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::green);
        window.setPalette(palette);
        window.resize(200, 200);
        picture = new RemotePicture(&window);
        picture->setGeometry(0, 0, 200, 200);
        picture->setFillColour(Qt::transparent);
    }
    void TearDown() override { NetworkImageLoader::setShared(nullptr); }

    // Shows the box with the wide picture and answers what it then shows.
    QImage shownWithPicture() {
        picture->setAddress(images.url("wide.png"));
        window.show();
        EXPECT_TRUE(waitUntil([&] { return picture->hasPicture(); }));
        return window.grab().toImage();
    }
    static QString at(const QImage& image, int x, int y) { return image.pixelColor(x, y).name(); }

    ImageServer images;
    QTemporaryDir cacheDir;
    std::unique_ptr<NetworkImageLoader> loader;
    QWidget window;
    RemotePicture* picture = nullptr;
};

// Cropped, a wide picture covers its square box; whole, it spans the width and leaves the window above
// and below it.
TEST_F(RemotePictureTest, CroppedTheBoxIsCoveredWholeThePictureIsSeenEntire) {
    const QString blue = QColor(Qt::blue).name(), green = QColor(Qt::green).name();
    {
        const QImage shown = shownWithPicture();
        EXPECT_EQ(at(shown, 100, 5), blue);
        EXPECT_EQ(at(shown, 100, 100), blue);
    }
    picture->setFit(RemotePicture::Fit::whole);
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(at(shown, 100, 100), blue);
    EXPECT_EQ(at(shown, 2, 100), blue);
    EXPECT_EQ(at(shown, 100, 5), green);
    EXPECT_EQ(at(shown, 100, 194), green);
}

// The tint lies flat over the picture and the shade over both, following the box's height.
TEST_F(RemotePictureTest, TheTintDarkensThePictureAndTheShadeLiesOverIt) {
    picture->setTint(QColor(0, 0, 0, 128));
    QLinearGradient foot(0, 0.5, 0, 1);
    foot.setColorAt(0, Qt::transparent);
    foot.setColorAt(1, Qt::red);
    picture->setShade(foot);
    const QImage shown = shownWithPicture();
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.fill(Qt::blue);
    QPainter(&expected).fillRect(expected.rect(), QColor(0, 0, 0, 128));
    EXPECT_EQ(at(shown, 100, 50), at(expected, 0, 0));
    const QColor bottom = shown.pixelColor(100, 199);
    EXPECT_GE(bottom.red(), 250);
    EXPECT_LE(bottom.blue(), 2);
    // Half way down the foot, half of the shade.
    const QColor middle = shown.pixelColor(100, 150);
    EXPECT_GT(middle.blue(), 40);
    EXPECT_NEAR(middle.red(), 127, 4);
}

}  // namespace
