#include "features/player/media/MpvPlayer.h"
#include "core/Log.h"
#include "FakeService.h"
#include "features/player/media/MpvLibrary.h"
#include "PlayerTestSupport.h"
#include "support/FreshProcess.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>

using namespace player;

namespace {

// The real libmpv, without picture or sound, against the local service.
class MpvPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fakeSampleVideoAvailable())
            GTEST_SKIP() << "ffmpeg is missing, so the build generated no sample video: playback tests skipped";
        ASSERT_GT(service.start(), 0);
        setLogSink([this](const QString& l) { logged << l; });
    }
    void TearDown() override {
        setLogSink({});
        service.stop();
    }
    QString url(const std::string& path) const { return QString::fromStdString(service.url(path)); }
    QString sample() const { return url("/media/video/sample.mkv"); }

    FakeService service;
    QStringList logged;
};

TEST_F(MpvPlayerTest, ReadsDurationTracksAndSubtitleText) {
    MpvPlayer player(nullMpvOutputs());
    ASSERT_TRUE(waitUntil([&] { return player.isCreated(); }));
    player.open(sample());
    ASSERT_TRUE(waitUntil([&] { return player.duration() > 0; }, 10000));
    EXPECT_NEAR(double(player.duration()) / kSecond, 40.0, 0.5);

    ASSERT_TRUE(waitUntil([&] { return player.audioTracks().size() == 4; }));
    const auto audio = player.audioTracks();
    EXPECT_EQ(audio[0].id, "auto");
    EXPECT_EQ(audio[1].id, "no");
    EXPECT_EQ(audio[2].language, "per");
    EXPECT_EQ(audio[3].language, "eng");
    const auto subs = player.subtitleTracks();
    ASSERT_EQ(subs.size(), 3);
    EXPECT_EQ(subs[2].language, "per");

    // The client draws the subtitles: the engine hands over their text.
    // The file flags its Persian subtitle track as the default one: "auto" shows it.
    ASSERT_TRUE(waitUntil([&] { return player.subtitleText().contains(QStringLiteral("سلام")); }, 6000))
        << player.subtitleText().toStdString();
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(MpvPlayerTest, DelaySpeedAndVolumeReadBackWhatWasSet) {
    MpvPlayer player(nullMpvOutputs());
    player.open(sample());
    ASSERT_TRUE(waitUntil([&] { return player.isFileLoaded(); }, 10000));
    auto delay = player.setEngineProperty(QStringLiteral("sub-delay"), 0.3);
    player.setRate(1.5);
    player.setVolume(40);
    ASSERT_TRUE(waitForFuture(delay));
    EXPECT_NO_THROW(delay.waitForFinished());
    ASSERT_TRUE(
        waitUntil([&] { return player.rate() == 1.5 && player.volume() == 40 && player.subtitleDelay() > 0.29; }));
    EXPECT_NEAR(player.subtitleDelay(), 0.3, 1e-6);

    player.selectAudioTrack(QStringLiteral("2"));
    EXPECT_EQ(player.audioTrack().id, "2");
    EXPECT_EQ(player.audioTrack().language, "eng");
    player.selectSubtitleTrack(QStringLiteral("no"));
    EXPECT_EQ(player.subtitleTrack().id, "no");

    auto refused = player.setEngineProperty(QStringLiteral("http-reconnect"), QStringLiteral("yes"));
    ASSERT_TRUE(waitForFuture(refused));
    EXPECT_ANY_THROW(refused.waitForFinished());
}

// The engine is made on a worker thread: the window's thread goes on at once, and what it asks for
// meanwhile is done, in order, once the engine is there.
TEST_F(MpvPlayerTest, CommandsGivenWhileTheEngineIsMadeApplyOnceItIsThere) {
    MpvPlayer player(nullMpvOutputs());
    EXPECT_FALSE(player.isCreated()) << "the engine was made on the window's thread";
    player.setRate(1.5);
    player.setVolume(40);
    auto delay = player.setEngineProperty(QStringLiteral("sub-delay"), 0.3);
    auto refused = player.setEngineProperty(QStringLiteral("no-such-property"), QStringLiteral("yes"));
    player.open(sample(), 5 * kSecond);
    EXPECT_FALSE(player.isCreated());
    ASSERT_TRUE(waitForFuture(delay));
    EXPECT_NO_THROW(delay.waitForFinished());
    ASSERT_TRUE(waitForFuture(refused));
    EXPECT_ANY_THROW(refused.waitForFinished());
    ASSERT_TRUE(waitUntil([&] { return player.isFileLoaded() && player.position() > 5 * kSecond; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return player.rate() == 1.5 && player.volume() == 40; }));
    EXPECT_NEAR(player.subtitleDelay(), 0.3, 1e-6);
}

// Play pressed on a title page whose load of the engine's library is still under way: the engine's own
// thread waits for that load, and the video plays.
TEST_F(MpvPlayerTest, AnOpenWhileTheLibraryIsStillLoadingPlays) {
    if (!inFreshProcess()) return;
    ASSERT_FALSE(isMpvLibraryLoaded());
    preloadMpvLibrary();
    MpvPlayer player(nullMpvOutputs());
    player.open(sample());
    EXPECT_FALSE(player.isCreated());
    ASSERT_TRUE(waitUntil([&] { return player.position() > kSecond / 2; }, 15000));
    EXPECT_TRUE(isMpvLibraryLoaded());
    EXPECT_TRUE(player.isPlaying());
}

// Leaving before the engine is even there: what waited for it fails, and nothing plays on.
TEST_F(MpvPlayerTest, DisposingBeforeTheEngineIsMadeFailsWhatWaited) {
    auto player = std::make_unique<MpvPlayer>(nullMpvOutputs());
    QSignalSpy loaded(player.get(), &MediaEngine::fileLoaded);
    auto delay = player->setEngineProperty(QStringLiteral("sub-delay"), 0.3);
    player->open(sample());
    player->dispose();
    ASSERT_TRUE(delay.isFinished());
    EXPECT_ANY_THROW(delay.waitForFinished());
    // Another player made after it has had the time to make its engine and load the file.
    MpvPlayer later(nullMpvOutputs());
    QSignalSpy laterLoaded(&later, &MediaEngine::fileLoaded);
    later.open(sample());
    ASSERT_TRUE(waitUntil([&] { return laterLoaded.count() > 0; }, 10000));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(player->isCreated());
}

// The names of this program's threads that start with `prefix`.
QStringList threadsNamed(const QString& prefix) {
    QStringList names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        const QString name = QString::fromUtf8(comm.readAll().trimmed());
        if (name.startsWith(prefix)) names << name;
    }
    return names;
}

// A playing engine runs no script (each would be a thread and an interpreter of its own), and once it
// is let go none of its threads is left.
TEST_F(MpvPlayerTest, PlaysWithoutScriptsAndLeavesNoThreadBehind) {
    // The engines of earlier tests end off the test's thread.
    ASSERT_TRUE(waitUntil([] { return threadsNamed(QStringLiteral("mpv/")).isEmpty(); }, 5000));
    auto player = std::make_unique<MpvPlayer>(nullMpvOutputs());
    player->open(sample());
    ASSERT_TRUE(waitUntil([&] { return player->position() > kSecond / 2; }, 10000));
    EXPECT_FALSE(threadsNamed(QStringLiteral("mpv/")).isEmpty());
    EXPECT_EQ(threadsNamed(QStringLiteral("mpv/lua")), QStringList());
    player.reset();
    EXPECT_TRUE(waitUntil([] { return threadsNamed(QStringLiteral("mpv/")).isEmpty(); }, 5000))
        << threadsNamed(QStringLiteral("mpv/")).join(QLatin1Char(' ')).toStdString();
}

TEST_F(MpvPlayerTest, ASeekPastTheEndKeepsTheFileLoaded) {
    MpvPlayer player(nullMpvOutputs());
    player.open(sample());
    ASSERT_TRUE(waitUntil([&] { return player.duration() > 0; }, 10000));
    player.seek(60 * kSecond);
    ASSERT_TRUE(waitUntil([&] { return player.position() > 10 * kSecond; }, 5000));
    // The position first reads the requested 60 s; the engine's own answer brings it back to the end.
    EXPECT_TRUE(waitUntil([&] { return player.position() <= player.duration() + kSecond / 10; }, 10000))
        << player.position() << " vs " << player.duration();
    EXPECT_TRUE(player.isFileLoaded());
    EXPECT_GT(player.duration(), 0);
}

TEST_F(MpvPlayerTest, OnlyHttpAddressesAreLoaded) {
    for (const QString& address :
         {QStringLiteral("file:///etc/hostname"), QStringLiteral("/etc/hostname"), QStringLiteral("av://lavfi:testsrc"),
          QStringLiteral("ftp://127.0.0.1/a.mkv"), QStringLiteral(" ") + sample()}) {
        MpvPlayer player(nullMpvOutputs());
        QSignalSpy failed(&player, &MediaEngine::failed);
        QSignalSpy loaded(&player, &MediaEngine::fileLoaded);
        player.open(address);
        ASSERT_TRUE(waitUntil([&] { return failed.count() > 0; }, 5000)) << address.toStdString();
        EXPECT_EQ(loaded.count(), 0) << address.toStdString();
        EXPECT_EQ(player.duration(), 0);
        // A good address opened after it loads, and it is the only file that did.
        player.open(sample());
        ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }, 10000)) << address.toStdString();
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
        EXPECT_EQ(loaded.count(), 1) << address.toStdString();
    }
}

TEST_F(MpvPlayerTest, AnAddressWithACapitalSchemePlays) {
    MpvPlayer player(nullMpvOutputs());
    QString address = sample();
    address.replace(QStringLiteral("http://"), QStringLiteral("HTTP://"));
    player.open(address);
    ASSERT_TRUE(waitUntil([&] { return player.duration() > 0; }, 10000)) << address.toStdString();
}

TEST_F(MpvPlayerTest, RandomBytesFailWithAMessage) {
    MpvPlayer player(nullMpvOutputs());
    QSignalSpy failed(&player, &MediaEngine::failed);
    player.open(url("/media/video/broken.mp4"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() > 0; }, 15000));
    EXPECT_FALSE(failed.first().first().toString().isEmpty());
    EXPECT_EQ(player.duration(), 0);
}

TEST_F(MpvPlayerTest, ControllerResumesAtFiveSecondsOnTheRealEngine) {
    ScopedPreferences prefs;
    FakePlayerRig rig;
    PlayerDependencies deps = rig.deps();
    deps.createEngine = [] { return std::make_unique<MpvPlayer>(nullMpvOutputs()); };
    PlayerArgs args = sampleArgs(5);
    args.url = sample();
    PlayerController c(args, deps);
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return c.isReady(); }, 10000));
    // Playing from 0 would need five seconds to get there.
    ASSERT_TRUE(waitUntil([&] { return c.position() >= 5 * kSecond; }, 5000));
    EXPECT_LT(c.position(), 8 * kSecond);
    EXPECT_EQ(c.duration() / kSecond, 40);
}

// A resumed title opens where it stopped: the engine reports no position before
// it (so no frame from the beginning shows first), then plays on from there.
TEST_F(MpvPlayerTest, OpensAtTheStartPosition) {
    MpvPlayer player(nullMpvOutputs());
    QList<qint64> positions;
    QObject::connect(&player, &MediaEngine::positionChanged, &player, [&](qint64 us) { positions << us; });
    player.open(sample(), 5 * kSecond);
    ASSERT_TRUE(waitUntil([&] { return player.position() > 5 * kSecond + kSecond / 2; }, 10000));
    ASSERT_FALSE(positions.isEmpty());
    for (qint64 us : positions) EXPECT_GE(us, 5 * kSecond - kSecond / 10) << "a position before the start: " << us;
}

TEST_F(MpvPlayerTest, DisposingWhileOpeningReturnsAtOnce) {
    RouteOverride hang;
    hang.hang = true;
    service.overrideRoute("/media/video/sample.mkv", hang);
    auto player = std::make_unique<MpvPlayer>(nullMpvOutputs());
    player->open(sample());
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/media/video/sample.mkv").empty(); }, 10000));
    QElapsedTimer t;
    t.start();
    player.reset();
    EXPECT_LT(t.elapsed(), 200);
}

}  // namespace
