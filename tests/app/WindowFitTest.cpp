#include "app/MainWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Runs in a child started on the screen a case describes: the window is
// prepared as the client prepares it, then maximised, and must stay inside
// the screen's available area both times.
TEST(WindowFitChild, PreparedAndMaximisedWindowStaysOnScreen) {
    if (qEnvironmentVariableIsEmpty("KAVORO_WINDOW_FIT_CHILD")) GTEST_SKIP() << "runs as a child process only";
    QWidget window;
    window.resize(1800, 900);  // the size the native host once gave it
    ASSERT_TRUE(waitForFuture(prepareMainWindow(&window, WindowOptions{}, [&] { return showMainWindow(&window); })));
    QScreen* screen = window.screen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << "window " << window.frameGeometry().x() << "," << window.frameGeometry().y();
    const QRect normal = window.frameGeometry();
    window.showMaximized();
    // The platform moves it later: a window past the screen's edge stays there.
    EXPECT_TRUE(waitUntil([&] { return window.isMaximized() && area.contains(window.frameGeometry()); }))
        << "window " << window.frameGeometry().x() << "," << window.frameGeometry().y();
    const QSize min = window.minimumSize();
    printf("SCREEN %dx%d MIN %dx%d\n", area.width(), area.height(), min.width(), min.height());
    window.showNormal();
    waitUntil([&] { return !window.isMaximized() && window.frameGeometry() == normal; });
    // The window in the device pixels the platform gives it (each length rounded).
    const double dpr = screen->devicePixelRatio();
    printf("DEVICE %ldx%ld\n", std::lround(window.frameGeometry().width() * dpr),
           std::lround(window.frameGeometry().height() * dpr));
    // Where the prepared window's far edges fall in the screen's pixels: the platform rounds its start
    // and its length each.
    const QRect frame = window.frameGeometry();
    printf("EDGES %ld,%ld\n", std::lround(frame.x() * dpr) + std::lround(frame.width() * dpr),
           std::lround(frame.y() * dpr) + std::lround(frame.height() * dpr));
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    const char* scale;
    QSize logical;  // the available area the client sees
    bool fullMinimum;  // whether 1200 x 600 fits
};

TEST(WindowFit, MinimumNeverExceedsTheScreenAndTheWindowOpensInsideIt) {
    const ScreenCase cases[] = {
        {"1366x768 at 150 %", 1366, 768, "1.5", {911, 512}, false},
        {"1920x1080 at 200 %", 1920, 1080, "2", {960, 540}, false},
        {"1920x1200", 1920, 1200, "1", {1920, 1200}, true},
        {"2800x1800 at 2x", 2800, 1800, "2", {1400, 900}, true},
    };
    for (const ScreenCase& c : cases) {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                  "\"logicalDpi\":96,\"logicalBaseDpi\":96}]}")
                       .arg(c.width)
                       .arg(c.height)
                       .toUtf8());
        file.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KAVORO_WINDOW_FIT_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowFitChild.PreparedAndMaximisedWindowStaysOnScreen")});
        ASSERT_TRUE(child.waitForFinished(60000)) << c.name;
        const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 0) << c.name << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << c.name << "\n" << output.toStdString();
        const auto m = QRegularExpression(QStringLiteral("SCREEN (\\d+)x(\\d+) MIN (\\d+)x(\\d+)")).match(output);
        ASSERT_TRUE(m.hasMatch()) << c.name << "\n" << output.toStdString();
        // The case's screen really was the one the child saw (rounding aside).
        EXPECT_NEAR(m.captured(1).toInt(), c.logical.width(), 1) << c.name;
        EXPECT_NEAR(m.captured(2).toInt(), c.logical.height(), 1) << c.name;
        const QSize min(m.captured(3).toInt(), m.captured(4).toInt());
        // Not one device pixel wider or taller than the screen.
        const auto d = QRegularExpression(QStringLiteral("DEVICE (\\d+)x(\\d+)")).match(output);
        ASSERT_TRUE(d.hasMatch()) << c.name << "\n" << output.toStdString();
        EXPECT_LE(d.captured(1).toInt(), c.width) << c.name;
        EXPECT_LE(d.captured(2).toInt(), c.height) << c.name;
        // Nor past the screen's far edge where it was placed.
        const auto e = QRegularExpression(QStringLiteral("EDGES (\\d+),(\\d+)")).match(output);
        ASSERT_TRUE(e.hasMatch()) << c.name << "\n" << output.toStdString();
        EXPECT_LE(e.captured(1).toInt(), c.width) << c.name;
        EXPECT_LE(e.captured(2).toInt(), c.height) << c.name;
        if (c.fullMinimum) {
            EXPECT_EQ(min, QSize(1200, 600)) << c.name;
        } else {
            EXPECT_LE(min.width(), m.captured(1).toInt()) << c.name;
            EXPECT_LE(min.height(), m.captured(2).toInt()) << c.name;
            EXPECT_GT(min.width(), m.captured(1).toInt() - 20) << c.name;  // still all of the room there is
        }
    }
}

}  // namespace
