// The client's executable as its user starts it: the launcher's first frame, then the client module it
// loads, or the message a user gets when that module is missing or broken. A generic plugin loaded into
// the real program (tests/plugins/WindowWatch.cpp) reports the frames and message boxes it shows and
// answers a message box with a Return key press.
#include "app/ClientModule.h"
#include "app/MainWindowPlacement.h"
#include "app/VeiledPage.h"
#include "ClientProcess.h"
#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// The fields of the first line of `output` that starts with `prefix` and a space; empty when none does.
QList<QByteArray> reported(const QByteArray& output, const QByteArray& prefix) {
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(prefix + ' ')) return line.trimmed().split(' ').mid(1);
    return {};
}

QString decoded(const QByteArray& base64) { return QString::fromUtf8(QByteArray::fromBase64(base64)); }

// Every pixel of `picture` has `colour`.
bool allOf(const QImage& picture, const QColor& colour) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != colour.rgb()) return false;
    return !rgb.isNull();
}

class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(service.start(), 0); }
    void TearDown() override { service.stop(); }

    // The watch plugin loaded, its pictures saved under `pictures` (below the build's pictures folder).
    QProcessEnvironment watched(const QString& pictures) const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KAVORO_WATCH_PLUGIN_DIR));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kavorowindowwatch"));
        env.insert(QStringLiteral("KAVORO_WATCH_PICTURES"), testPicturePath(pictures));
        return env;
    }
    QImage picture(const QString& folder, const QString& name) const {
        return QImage(QDir(testPicturePath(folder)).filePath(name + QStringLiteral(".png")));
    }
    size_t configRequests() const { return service.requestsTo("/app_config.json").size(); }

    FakeService service;
    QTemporaryDir profile;
};

TEST_F(LauncherRun, FirstFrameIsTheVeiledPageInTheClientsWindowThenTheClientStartsInIt) {
    const QString folder = QStringLiteral("launcher-first-frame");
    QFile::remove(QDir(testPicturePath(folder)).filePath(QStringLiteral("mainWindow.png")));
    ClientProcess client(profile.path(), service, QStringLiteral(KAVORO_CLIENT_PROGRAM), watched(folder));
    ASSERT_TRUE(client.waitForOutput("FRAME mainWindow ")) << client.output().toStdString();
    const QList<QByteArray> frame = reported(client.output(), "FRAME");
    ASSERT_EQ(frame.size(), 4);
    // The window's size and placement rules: the size the client's window is given on this screen.
    QWidget reference;
    ASSERT_TRUE(
        waitForFuture(prepareMainWindow(&reference, WindowOptions{}, [&] { return showMainWindow(&reference); })));
    const QSize expected = reference.size();
    ASSERT_LE(expected.width(), 1200);
    EXPECT_EQ(frame[1], QByteArray::number(expected.width()) + 'x' + QByteArray::number(expected.height()));
    EXPECT_EQ(frame[2], "1");  // right to left
    EXPECT_EQ(decoded(frame[3]), QStringLiteral("Kavoro"));
    // The frame is the splash's veiled page, one colour edge to edge.
    const QImage first = picture(folder, QStringLiteral("mainWindow"));
    ASSERT_EQ(first.size(), expected);
    EXPECT_TRUE(allOf(first, veiledPageColour()));

    // The module loaded after it runs the client in that window: the start-up sequence asks the
    // service for its configuration, and the window gets its icon.
    EXPECT_TRUE(waitUntil([&] { return configRequests() > 0; }, 30000)) << client.output().toStdString();
    EXPECT_TRUE(client.waitForOutput("ICON mainWindow")) << client.output().toStdString();
    EXPECT_FALSE(client.output().contains("CLIENT MODULE NOT LOADED"));
}

struct BrokenInstall {
    const char* name;
    // Puts what the install holds in place of the module at `path` (or nothing).
    std::function<void(const QString& path)> make;
};

TEST_F(LauncherRun, WithoutAWorkingModuleTheUserIsToldAndTheProgramEndsWithItsCode) {
    const BrokenInstall installs[] = {
        {"missing", [](const QString&) {}},
        {"not_a_shared_object",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("\x7f"
                     "ELF half a file");
         }},
        // A real shared object, but not the client's: it has no entry.
        {"without_the_entry", [](const QString& path) { ASSERT_TRUE(QFile::copy(KAVORO_WATCH_PLUGIN_FILE, path)); }},
    };
    for (const BrokenInstall& install : installs) {
        SCOPED_TRACE(install.name);
        // A copy of the real executable in an install of its own, the module's place filled by the case.
        QTemporaryDir prefix;
        const QString program = prefix.filePath(QStringLiteral("bin/kavoro"));
        const QString module = QDir::cleanPath(prefix.filePath(QStringLiteral("bin/") + kClientModuleRelativePath));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()) && QDir().mkpath(QFileInfo(module).path()));
        ASSERT_TRUE(QFile::copy(KAVORO_CLIENT_PROGRAM, program));
        install.make(module);
        const QString folder = QStringLiteral("launcher-broken-") + QString::fromLatin1(install.name);

        ClientProcess client(profile.path(), service, program, watched(folder));
        ASSERT_TRUE(client.waitForOutput("MESSAGE ")) << client.output().toStdString();
        EXPECT_EQ(decoded(reported(client.output(), "MESSAGE").value(0)), kClientModuleMissingMessage);
        EXPECT_TRUE(client.output().contains("CLIENT MODULE NOT LOADED: " + QFile::encodeName(module)))
            << client.output().toStdString();
        // The Return key pressed on the message ends the program with its own code, having started nothing.
        ASSERT_TRUE(client.waitForExit()) << client.output().toStdString();
        EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.process().exitCode(), kClientModuleMissingExitCode);
        EXPECT_EQ(configRequests(), 0u);
        const QImage message = picture(folder, QStringLiteral("launcherMessage"));
        ASSERT_FALSE(message.isNull());
        EXPECT_FALSE(allOf(message, message.pixelColor(0, 0)));  // it drew its text
    }
}

TEST_F(LauncherRun, SecondCopyOnAHeldProfileShowsNoWindowOnlyItsMessageAndEndsWithItsCode) {
    ClientProcess first(profile.path(), service);
    ASSERT_TRUE(waitUntil([&] { return configRequests() > 0; }, 30000)) << first.output().toStdString();
    const QString folder = QStringLiteral("launcher-second-copy");
    QProcessEnvironment environment = watched(folder);
    // On a real screen the desktop's theme gives a message's buttons their pictures: the copy runs there too.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ClientProcess second(profile.path(), service, QStringLiteral(KAVORO_CLIENT_PROGRAM), environment);
    ASSERT_TRUE(second.waitForOutput("MESSAGE ")) << second.output().toStdString();
    EXPECT_EQ(decoded(reported(second.output(), "MESSAGE").value(0)), kProfileInUseMessage);
    ASSERT_TRUE(second.waitForExit()) << second.output().toStdString();
    EXPECT_EQ(second.process().exitCode(), kProfileInUseExitCode);
    // Refused before any window: the user never sees a second, empty one.
    EXPECT_FALSE(second.output().contains("FRAME mainWindow")) << second.output().toStdString();
    EXPECT_EQ(configRequests(), 1u);
    EXPECT_EQ(first.process().state(), QProcess::Running);
    // The message wears the client's dark look, and no picture of the platform's (a green arrow).
    const QImage message = picture(folder, QStringLiteral("launcherMessage"));
    ASSERT_FALSE(message.isNull());
    EXPECT_LT(qGray(message.pixel(2, 2)), 60) << "the message is drawn in the light default style";
    int green = 0;
    for (int y = 0; y < message.height(); ++y)
        for (int x = 0; x < message.width(); ++x) {
            const QRgb c = message.pixel(x, y);
            if (qGreen(c) > qRed(c) + 10 && qGreen(c) > qBlue(c) + 10) ++green;
        }
    EXPECT_EQ(green, 0) << "the message shows a green picture";
}

}  // namespace
