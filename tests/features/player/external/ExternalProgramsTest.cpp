/*
 * Runs the external player, launcher and downloader services against a fake platform, so no real
 * program or browser opens. A test fills the fake's sets of files and programs, builds a service
 * from `platform()`, awaits the returned future, then reads back which programs were started, with
 * which arguments, and which addresses the browser was given. Fields of `fake.processes` and
 * `fake.urls` can still change after the service is built, because those objects are shared with
 * it; the file sets cannot. Expected results therefore cover both the returned value and the
 * attempts made on the way to it.
 */
#include "FakeLaunchPlatform.h"

#include "core/Log.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "features/player/external/ExternalPlayerService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace player;

namespace {

// The query part matters: the launch tests compare this whole string with what a program or the
// browser received, so a launch that trimmed or split the address would fail.
const QString kAddress = QStringLiteral("https://dl.example.com/files/The.Long.Road.1080p.mkv?token=abc");
const QString kVlc = QStringLiteral("C:\\Program Files\\VideoLAN\\VLC\\vlc.exe");
const QString kVlc86 = QStringLiteral("C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe");
const QString kIdm86 = QStringLiteral("C:\\Program Files (x86)\\Internet Download Manager\\IDMan.exe");
const QString kIdm = QStringLiteral("C:\\Program Files\\Internet Download Manager\\IDMan.exe");

// A future that misses the wait is recorded as a failure without ending the test, and `result()`
// then blocks until a result arrives. Use it only with futures that will deliver one.
template <typename T>
T await(const QFuture<T>& f) {
    EXPECT_TRUE(waitForFuture(f));
    return f.result();
}

// Collects the debug log while it lives.
struct LogCapture {
    // The sink holds this object's own address, so a capture must stay where it was created and
    // not be copied.
    LogCapture() {
        setLogSink([this](const QString& l) { lines.append(l); });
    }
    // Clears the sink before `lines` is destroyed, also when a failed ASSERT leaves the test
    // early; otherwise a later log call would write into a dead list.
    ~LogCapture() { setLogSink({}); }
    QStringList lines;
};

// Keeps the order of the players, so comparing the result checks the sequence offered as well as
// its members.
QStringList labels(const QList<ExternalPlayer>& players) {
    QStringList out;
    for (const auto& p : players) out.append(p.label);
    return out;
}

// Pins the order of the player table, then compares what two systems make of the same table
// through separate fakes.
TEST(ExternalPlayers, TableAndWhatEachSystemOffers) {
    const auto& table = externalPlayers();
    // Stops the test here if the size differs, since the fixed indexes below rely on it. They
    // follow the id order checked next: 0 is mx, 2 is mpv, 3 is potplayer and 5 is mpc.
    ASSERT_EQ(table.size(), 11);
    QStringList ids;
    for (const auto& p : table) ids.append(p.id);
    EXPECT_EQ(ids,
              (QStringList{"mx", "vlc", "mpv", "potplayer", "kmplayer", "mpc", "haruna", "celluloid", "smplayer",
                           "iina", "quicktime"}));
    // The position at the end is what counts: the launch order test has a case where this last
    // path is the one that exists.
    EXPECT_EQ(table[5].windowsPaths.last(), QStringLiteral("C:\\Program Files\\MPC-BE\\mpc-be64.exe"));
    EXPECT_EQ(table[2].macPaths, (QStringList{"/opt/homebrew/bin/mpv", "/usr/local/bin/mpv", "mpv"}));
    EXPECT_EQ(table[0].androidPackage, QStringLiteral("com.mxtech.videoplayer.ad"));
    EXPECT_FALSE(table[3].androidPackage.has_value());

    FakeLaunchPlatform windows(HostSystem::windows), desktop(HostSystem::linuxDesktop);
    const ExternalPlayerService onWindows(windows.platform()), onLinux(desktop.platform());
    // Both systems keep the table's order and leave out the entries they do not offer, so Windows
    // shows five of the eleven.
    EXPECT_EQ(labels(onWindows.supportedPlayers()),
              (QStringList{"پلیر VLC", "پلیر MPV", "پلیر PotPlayer", "پلیر KMPlayer", "پلیر MPC-HC"}));
    EXPECT_EQ(labels(onLinux.supportedPlayers()),
              (QStringList{"پلیر VLC", "پلیر MPV", "پلیر Haruna", "پلیر Celluloid", "پلیر SMPlayer"}));

    // The choices are the built-in player's label followed by the supported labels in the same
    // order.
    EXPECT_EQ(onWindows.playerOptions(),
              (QStringList{"کاورو", "پلیر VLC", "پلیر MPV", "پلیر PotPlayer", "پلیر KMPlayer", "پلیر MPC-HC"}));
    EXPECT_EQ(onLinux.playerOptions().first(), QStringLiteral("کاورو"));

    struct Case {
        QString label;
        QString display;
        QString normalized;
    };
    // The two lookups fall back differently for a label this system does not offer: the display
    // name returns the label unchanged, while normalizing returns the built-in player. The empty
    // label shows both, giving an empty display name but a built-in choice.
    const Case windowsCases[] = {
        {"پلیر MPV", "mpv", "پلیر MPV"},
        {"پلیر MX", "پلیر MX", "کاورو"},  // offered on other systems only
        {"پلیر Haruna", "پلیر Haruna", "کاورو"},
        {"کاورو", "کاورو", "کاورو"},
        {"پلیر vlc", "پلیر vlc", "کاورو"},  // exact labels only
        {"", "", "کاورو"},
    };
    for (const auto& c : windowsCases) {
        EXPECT_EQ(onWindows.playerDisplayName(c.label), c.display) << c.label.toStdString();
        EXPECT_EQ(onWindows.normalizePlayerChoice(c.label), c.normalized) << c.label.toStdString();
    }
    // The same label that normalizes to the built-in player on Windows is kept here, so a stored
    // choice is judged by the system it is read on.
    EXPECT_EQ(onLinux.normalizePlayerChoice("پلیر Haruna"), QStringLiteral("پلیر Haruna"));
    EXPECT_EQ(onLinux.normalizePlayerChoice("پلیر PotPlayer"), QStringLiteral("کاورو"));
    EXPECT_TRUE(ExternalPlayerService::isBuiltInPlayerName("کاورو"));
    EXPECT_FALSE(ExternalPlayerService::isBuiltInPlayerName("پلیر VLC"));

    EXPECT_TRUE(onWindows.playerInfoText("پلیر MPV").startsWith(QStringLiteral("پخش به mpv سپرده")));
    // Built-in and unoffered players both give an empty text, so a caller cannot tell them apart
    // by it.
    EXPECT_TRUE(onWindows.playerInfoText("کاورو").isEmpty());
    EXPECT_TRUE(onWindows.playerInfoText("پلیر MX").isEmpty());
}

// `existing` decides which full paths are found and `runnable` which starts succeed, so a case can
// separate a missing file from a file that will not start. In "path fails, name next", `kVlc`
// exists but is not runnable: its start fails, `vlc.exe` is tried next and succeeds, and `tried`
// holds both in that order.
TEST(ExternalPlayers, WindowsLaunchOrder) {
    struct Case {
        const char* name;
        QString label;
        QSet<QString> existing;
        QSet<QString> runnable;
        ExternalLaunchResult expected;
        QStringList tried;
    };
    const Case cases[] = {
        {"second path", "پلیر VLC", {kVlc86}, {kVlc86}, ExternalLaunchResult::launched, {kVlc86}},
        {"by name through the program search",
         "پلیر VLC",
         {},
         {"vlc.exe"},
         ExternalLaunchResult::launched,
         {"vlc.exe"}},
        {"path fails, name next", "پلیر VLC", {kVlc}, {"vlc.exe"}, ExternalLaunchResult::launched, {kVlc, "vlc.exe"}},
        {"no path, no names", "پلیر PotPlayer", {}, {}, ExternalLaunchResult::notInstalled, {}},
        {"not offered here", "پلیر MX", {}, {}, ExternalLaunchResult::unsupported, {}},
        {"mpc-be as the last path",
         "پلیر MPC-HC",
         {"C:\\Program Files\\MPC-BE\\mpc-be64.exe"},
         {"C:\\Program Files\\MPC-BE\\mpc-be64.exe"},
         ExternalLaunchResult::launched,
         {"C:\\Program Files\\MPC-BE\\mpc-be64.exe"}},
    };
    for (const auto& c : cases) {
        FakeLaunchPlatform fake(HostSystem::windows);
        // Must be filled before `platform()` is called below, which copies the set; a path added
        // later would not be seen.
        fake.existing = c.existing;
        fake.processes->runnable = c.runnable;
        const ExternalPlayerService service(fake.platform());
        EXPECT_EQ(await(service.launchExternalPlayer(c.label, kAddress)), c.expected) << c.name;
        QStringList tried;
        // Failed starts are recorded too, so this rebuilds the full sequence of attempts. Each
        // attempt must carry the address as its single argument.
        for (const auto& s : fake.processes->starts) {
            tried.append(s.program);
            EXPECT_EQ(s.arguments, QStringList{kAddress}) << c.name;
        }
        EXPECT_EQ(tried, c.tried) << c.name;
    }
}

TEST(ExternalPlayers, LinuxCommandsAndRefusedAddresses) {
    FakeLaunchPlatform fake(HostSystem::linuxDesktop);
    fake.processes->runnable = {"celluloid"};
    const ExternalPlayerService service(fake.platform());
    EXPECT_EQ(await(service.launchExternalPlayer("پلیر Celluloid", kAddress)), ExternalLaunchResult::launched);
    EXPECT_EQ(await(service.launchExternalPlayer("پلیر VLC", kAddress)), ExternalLaunchResult::notInstalled);
    // The start that could not run is recorded as well, which is why two entries are expected
    // after one success. The ASSERT guards the indexing below.
    ASSERT_EQ(fake.processes->starts.size(), 2u);
    EXPECT_EQ(fake.processes->starts[0].program, QStringLiteral("celluloid"));
    EXPECT_EQ(fake.processes->starts[1].program, QStringLiteral("vlc"));
    EXPECT_EQ(fake.processes->starts[1].arguments, QStringList{kAddress});
    EXPECT_EQ(await(service.launchExternalPlayer("پلیر VLC (Windows)", kAddress)), ExternalLaunchResult::unsupported);

    // Nothing that is not an absolute http(s) address reaches a program, so it
    // can never be read as one of its options.
    fake.processes->starts.clear();
    // `celluloid` is still runnable, so a refusal here can only come from the address. A leading
    // blank before an otherwise good address is refused too.
    for (const QString bad : {"--playlist=/etc/passwd", "-fs", "file:///etc/passwd", "ftp://host/x.mkv", "",
                              "/tmp/x.mkv", " https://dl.example.com/a.mkv", "javascript:alert(1)"})
        EXPECT_EQ(await(service.launchExternalPlayer("پلیر Celluloid", bad)), ExternalLaunchResult::notInstalled)
            << bad.toStdString();
    EXPECT_TRUE(fake.processes->starts.empty());
    // The program receives the parsed address, not the typed text: scheme and host become lower
    // case, while the path keeps its capital in `A.mkv`.
    EXPECT_EQ(await(service.launchExternalPlayer("پلیر Celluloid", "HTTP://DL.Example.com/A.mkv")),
              ExternalLaunchResult::launched);
    ASSERT_EQ(fake.processes->starts.size(), 1u);
    EXPECT_EQ(fake.processes->starts[0].arguments, QStringList{"http://dl.example.com/A.mkv"});
}

TEST(ExternalPrograms, SharedLaunchSteps) {
    FakeLaunchPlatform fake;
    // The throwing path `/a` is listed first in the lookup below, so `/b` is found only if the
    // exception is caught and the search goes on.
    fake.existing = {"/b", "/c"};
    fake.unreadable = {"/a"};
    const ExternalLauncher launcher(fake.platform());
    EXPECT_EQ(launcher.firstExistingPath({"/a", "/b", "/c"}), QStringLiteral("/b"));  // a throwing test is missing
    EXPECT_EQ(launcher.firstExistingPath({"/x"}), std::nullopt);
    EXPECT_EQ(launcher.firstExistingPath({}), std::nullopt);

    LogCapture log;
    // Setting this after the launcher was built works because the launcher holds the same process
    // object.
    fake.processes->runnable = {"ok.exe"};
    fake.processes->throwing = {"locked.exe"};
    EXPECT_TRUE(await(launcher.startExternalProcess("ok.exe", {"a b", "c"})));
    EXPECT_FALSE(await(launcher.startExternalProcess("missing.exe", {})));
    EXPECT_TRUE(log.lines.isEmpty());  // the platform's own start failure is quiet
    // An exception from the starter becomes a false result and one log line naming the program,
    // unlike the ordinary failure above, which logs nothing.
    EXPECT_FALSE(await(launcher.startExternalProcess("locked.exe", {})));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], QStringLiteral("EXTERNAL LAUNCH FAILED (locked.exe): access denied"));
    EXPECT_EQ(fake.processes->starts[0].arguments, (QStringList{"a b", "c"}));

    EXPECT_EQ(await(launcher.launchInBrowser(kAddress)), ExternalLaunchResult::launched);
    fake.urls->accepts = false;
    EXPECT_EQ(await(launcher.launchInBrowser(kAddress)), ExternalLaunchResult::notInstalled);
    fake.urls->throws = true;
    log.lines.clear();
    EXPECT_FALSE(await(launcher.openUrlExternally(kAddress)));
    EXPECT_EQ(log.lines, QStringList{"BROWSER LAUNCH FAILED: no handler"});
    // The fake notes an address before it refuses or throws, so the accepted, refused and throwing
    // calls all count: three in total.
    EXPECT_EQ(fake.urls->opened.size(), 3);

    log.lines.clear();
    fake.urls->throws = false;
    fake.urls->accepts = true;
    // The opener accepts again here, so the unchanged count of three shows that the address was
    // turned away before reaching it. The refusal is still logged once.
    EXPECT_EQ(await(launcher.launchInBrowser("file:///etc/passwd")), ExternalLaunchResult::notInstalled);
    EXPECT_EQ(fake.urls->opened.size(), 3);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("BROWSER LAUNCH FAILED: "));

    EXPECT_EQ(toString(ExternalLaunchResult::notInstalled), QStringLiteral("ExternalLaunchResult.notInstalled"));
}

TEST(ExternalDownloadManager, ArgumentsAndBrowserFallback) {
    struct Case {
        const char* name;
        QString fileName;
        QString folder;
        QStringList arguments;
    };
    // The address comes first after `/d` and `/n` closes the list. Folder and file name each add a
    // pair between them only when not empty, so "name only" gives `/d`, address, `/f`, `a.mkv`,
    // `/n`.
    const Case cases[] = {
        {"no folder, no name", "", "", {"/d", kAddress, "/n"}},
        {"folder with a blank stays one argument",
         "The.Long.Road.1080p.mkv",
         "D:\\My Films",
         {"/d", kAddress, "/p", "D:\\My Films", "/f", "The.Long.Road.1080p.mkv", "/n"}},
        {"name only", "a.mkv", "", {"/d", kAddress, "/f", "a.mkv", "/n"}},
    };
    for (const auto& c : cases) {
        FakeLaunchPlatform fake;
        fake.existing = {kIdm};
        fake.processes->runnable = {kIdm};
        const ExternalDownloaderService service(fake.platform());
        EXPECT_EQ(await(service.launchIdm(c.fileName, c.folder, kAddress)), ExternalLaunchResult::launched) << c.name;
        ASSERT_EQ(fake.processes->starts.size(), 1u) << c.name;
        EXPECT_EQ(fake.processes->starts[0].program, kIdm) << c.name;
        EXPECT_EQ(fake.processes->starts[0].arguments, c.arguments) << c.name;
        // A successful program start must not also open the browser, or the same address would be
        // handed over twice.
        EXPECT_TRUE(fake.urls->opened.isEmpty()) << c.name;
    }

    {  // the x86 path first; a start failure goes to the browser
        FakeLaunchPlatform fake;
        // `runnable` stays empty, so the start of the found program fails. The result is still
        // `launched`, because the browser accepts by default.
        fake.existing = {kIdm86, kIdm};
        const ExternalDownloaderService service(fake.platform());
        EXPECT_EQ(await(service.launchIdm("a.mkv", "D:\\f", kAddress)), ExternalLaunchResult::launched);
        EXPECT_EQ(fake.processes->starts.at(0).program, kIdm86);
        EXPECT_EQ(fake.urls->opened, QStringList{kAddress});
    }
    {  // not installed: the browser takes it; the browser refusing too is notInstalled
        FakeLaunchPlatform fake;
        const ExternalDownloaderService service(fake.platform());
        EXPECT_EQ(await(service.launchIdm("a.mkv", "", kAddress)), ExternalLaunchResult::launched);
        fake.urls->accepts = false;
        EXPECT_EQ(await(service.launchIdm("a.mkv", "", kAddress)), ExternalLaunchResult::notInstalled);
        // With no file found, neither call attempts a start, not even by bare program name as the
        // player launch does.
        EXPECT_TRUE(fake.processes->starts.empty());
    }
    {  // off Windows the program is never looked for: the browser gets the address
        FakeLaunchPlatform fake(HostSystem::linuxDesktop);
        // The file exists and would run, so only the system check can keep it from being started.
        fake.existing = {kIdm86};
        fake.processes->runnable = {kIdm86};
        const ExternalDownloaderService service(fake.platform());
        EXPECT_FALSE(service.isIdmSelected(ExternalDownloaderService::idmLabel()));
        EXPECT_EQ(await(service.launchIdm("a.mkv", "", kAddress)), ExternalLaunchResult::launched);
        EXPECT_TRUE(fake.processes->starts.empty());
        EXPECT_EQ(fake.urls->opened, QStringList{kAddress});
    }
    {  // an address that is not http(s) reaches neither the program nor the browser
        FakeLaunchPlatform fake;
        // Program and browser are both ready to succeed, so each `notInstalled` below comes from
        // the address alone.
        fake.existing = {kIdm};
        fake.processes->runnable = {kIdm};
        const ExternalDownloaderService service(fake.platform());
        for (const QString bad : {"-d", "/n", "file:///c:/windows/x.exe", ""})
            EXPECT_EQ(await(service.launchIdm("a.mkv", "", bad)), ExternalLaunchResult::notInstalled);
        EXPECT_TRUE(fake.processes->starts.empty());
        EXPECT_TRUE(fake.urls->opened.isEmpty());
    }
}

}  // namespace
