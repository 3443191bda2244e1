/*
 * Takes the player controller from set-up to disposal with a fake engine and service. The tests
 * call the controller or make the engine report playing, duration, position and volume, then
 * compare the engine's last recorded command, the on-screen text, the preferences and the
 * collected log lines. Much of the work arrives through the event loop, so they wait for a
 * condition or run the posted work before checking that something did not happen. Times passed to
 * the engine are in microseconds, as multiples of kSecond.
 */
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/TextUtils.h"
#include "PlayerTestSupport.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

using namespace player;

namespace {

class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed; TearDown does that.
        setLogSink([this](const QString& l) { logged << l; });
    }
    void TearDown() override {
        // The controller goes first, while the sink is still in place, so that a line logged
        // during its disposal still finds the list alive.
        rig.controller.reset();
        setLogSink({});
    }

    // Starts a player without an advertisement and makes it ready at `duration` seconds.
    PlayerController& ready(qint64 start = 0, qint64 duration = 100) {
        PlayerController& c = rig.make(sampleArgs(start));
        c.initPlayer();
        // EXPECT is used because GoogleTest's ASSERT macros return without a value, which does not
        // compile in a function returning a reference.
        EXPECT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        rig.engine->emitPlaying(true);
        // This report is what makes the controller ready; the opened media alone does not.
        rig.engine->emitDuration(duration * kSecond);
        return c;
    }
    bool loggedWith(const QString& prefix) const {
        for (const auto& l : logged)
            if (l.startsWith(prefix)) return true;
        return false;
    }

    ScopedPreferences prefs;
    FakePlayerRig rig;
    QStringList logged;
};

TEST_F(PlayerControllerTest, WithoutAnAdOpensTheUrlAfterSetUp) {
    PlayerController& c = rig.make(sampleArgs());
    // Loading is already true before initPlayer is called, so a page built at this moment has a
    // state to show.
    EXPECT_TRUE(c.loading());
    auto f = c.initPlayer();
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_FALSE(c.loading());
    EXPECT_FALSE(c.showingAd());
    EXPECT_EQ(rig.engine->last("open"), QStringLiteral("open ") + sampleArgs().url);
    EXPECT_EQ(rig.service.adRequests, 1);
}

TEST_F(PlayerControllerTest, AdCountsDownFiveToOneThenOpens) {
    rig.service.ad = PrerollAd{QStringLiteral("http://x/ad.jpg"), 5, std::nullopt};
    PlayerController& c = rig.make(sampleArgs());
    QList<int> shown;
    QObject::connect(&c, &PlayerController::changed, [&] {
        // The changed signal can come more than once for the same second, so a figure is noted
        // only when it differs from the last one. The expected list also proves that 0 is not
        // shown.
        if (c.showingAd() && (shown.isEmpty() || shown.last() != c.adSecondsLeft())) shown << c.adSecondsLeft();
    });
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
    EXPECT_EQ(shown, (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_FALSE(c.showingAd());
    EXPECT_FALSE(c.loading());
}

TEST_F(PlayerControllerTest, AdOfNoDurationEndsAfterTheFirstTick) {
    // Zero and a negative length both show the advertisement briefly, then open the media: the
    // count-down must end on "no seconds left", not on exactly 0.
    for (int seconds : {0, -3}) {
        rig.service.ad = PrerollAd{QString(), seconds, std::nullopt};
        PlayerController& c = rig.make(sampleArgs());
        c.initPlayer();
        ASSERT_TRUE(waitUntil([&] { return c.showingAd(); }));
        // The engine already exists while the advertisement shows, but it must not have been given
        // the media yet.
        EXPECT_FALSE(rig.engine->opened());
        ASSERT_TRUE(waitUntil([&] { return rig.engine->opened(); }));
        EXPECT_FALSE(c.showingAd());
    }
}

TEST_F(PlayerControllerTest, AFailedAdRequestIsLoggedAndPlaybackStarts) {
    rig.service.failAd = true;
    PlayerController& c = rig.make(sampleArgs());
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
    // A failed request costs only a log line; the media opens as if there were no advertisement.
    EXPECT_TRUE(loggedWith(QStringLiteral("Error loading ad: ")));
    EXPECT_FALSE(c.showingAd());
}

TEST_F(PlayerControllerTest, LeavingDuringTheAdRequestNeverOpensTheMedia) {
    rig.service.holdAd = true;
    PlayerController& c = rig.make(sampleArgs());
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.service.held != nullptr; }));
    FakeMediaEngine* engine = rig.engine;
    c.dispose();
    EXPECT_TRUE(engine->disposed);
    // The answer arrives after disposal. "No advertisement" is the answer that would normally open
    // the media straight away, so it shows that the continuation stops for a disposed player.
    rig.service.releaseAd(std::nullopt);
    // Without delivering the posted work, the check below would pass merely because the answer had
    // not been handled yet.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_FALSE(engine->opened());

    // The controller itself gone while the request runs: the answer changes nothing.
    rig.service.held.reset();
    PlayerController& again = rig.make(sampleArgs());
    again.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.service.held != nullptr; }));
    rig.controller.reset();
    // Here an advertisement is returned with no controller left to show it. There is no
    // expectation on a value: the test holds if delivering the answer touches nothing that was
    // destroyed.
    rig.service.releaseAd(PrerollAd{});
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
}

TEST_F(PlayerControllerTest, LeavingDuringTheAdStopsTheCountDown) {
    rig.service.ad = PrerollAd{QString(), 3, std::nullopt};
    PlayerController& c = rig.make(sampleArgs());
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return c.showingAd(); }));
    FakeMediaEngine* engine = rig.engine;
    c.dispose();
    // A second player's count-down of the same length, started after this one, has ended and opened its media.
    FakePlayerRig later;
    later.service.ad = rig.service.ad;
    later.make(sampleArgs()).initPlayer();
    ASSERT_TRUE(waitUntil([&] { return later.engine && later.engine->opened(); }));
    EXPECT_FALSE(engine->opened());
}

TEST_F(PlayerControllerTest, EachEngineSettingIsAppliedOnItsOwn) {
    // Refuse the first setting: the other two are still applied and the media opens.
    rig.onEngine = [](FakeMediaEngine& e) { e.refusedProperties = {QStringLiteral("stream-lavf-o")}; };
    PlayerController& c = rig.make(sampleArgs());
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.engine->opened(); }));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    QStringList names;
    for (const auto& [n, v] : rig.engine->properties) names << n;
    // The fake records a refused property too, so the list shows each attempt and its order, not
    // just the settings that took effect.
    EXPECT_EQ(names, (QStringList{"stream-lavf-o", "demuxer-max-bytes", "demuxer-max-back-bytes"}));
    EXPECT_TRUE(loggedWith(QStringLiteral("Player property error: ")));
}

// The engine opens at the start position itself (no first frame from 0 before a
// seek); a start at or past the end plays from the beginning.
TEST_F(PlayerControllerTest, ReadinessComesWithTheFirstPositiveDurationAndResumes) {
    // The duration is unknown when the media opens, so any positive start is passed along, even 20
    // s for a 12 s file. Once the duration arrives, a start equal to it or beyond it causes a seek
    // to 0; 5 of 12 needs none.
    struct Case {
        qint64 start;
        qint64 duration;
        bool opensAtStart;
        bool seeksToBeginning;
    } cases[] = {{5, 12, true, false}, {12, 12, true, true}, {20, 12, true, true}, {0, 12, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.start);
        PlayerController& c = rig.make(sampleArgs(k.start));
        c.initPlayer();
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        const QString opened = QStringLiteral("open ") + sampleArgs().url;
        EXPECT_EQ(rig.engine->last("open"),
                  k.opensAtStart ? opened + QStringLiteral(" at %1").arg(k.start * kSecond) : opened);
        rig.engine->emitDuration(kSecond / 2);  // under a whole second: not ready yet
        EXPECT_FALSE(c.isReady());
        rig.engine->emitDuration(k.duration * kSecond);
        EXPECT_TRUE(c.isReady());
        EXPECT_TRUE(c.controlsVisible());
        EXPECT_EQ(rig.engine->last("seek"), k.seeksToBeginning ? QStringLiteral("seek 0") : QString());
        // Readiness is not withdrawn when a later report gives no duration.
        rig.engine->emitDuration(0);
        EXPECT_TRUE(c.isReady());
    }
}

TEST_F(PlayerControllerTest, HideTimerRules) {
    PlayerController& c = ready();
    EXPECT_TRUE(c.hideTimerActive());
    ASSERT_TRUE(waitUntil([&] { return !c.controlsVisible(); }));

    // Paused: the controls stay after the timer fires.
    rig.engine->emitPlaying(false);
    c.revealControls();
    // The timer does run while paused; it is its firing that leaves the controls alone. Waiting
    // for it to end, then delivering posted work, separates this from a timer that has not fired
    // yet.
    ASSERT_TRUE(waitUntil([&] { return !c.hideTimerActive(); }));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(c.controlsVisible());

    // Panel open or locked: no timer at all.
    c.openSettingsPanel();
    EXPECT_FALSE(c.hideTimerActive());
    c.closeSettingsPanel();
    EXPECT_TRUE(c.hideTimerActive());
    c.setLocked(true);
    EXPECT_FALSE(c.hideTimerActive());
    c.setLocked(false);
    // Playing must be reported again before the restart, since a paused player would keep its
    // controls and the wait below would time out.
    rig.engine->emitPlaying(true);
    c.restartHideTimer();
    ASSERT_TRUE(waitUntil([&] { return !c.controlsVisible(); }));
}

// A step goes to the nearest offered rate in its direction, even from a rate not offered: up from
// 1.1 gives 1.25. At either end, 2.0 or 0.5, there is no target, so the rate stays and no badge
// appears.
TEST_F(PlayerControllerTest, RateStepsAndTheirEnds) {
    PlayerController& c = ready();
    struct Case {
        double from;
        int dir;
        std::optional<double> to;
        QString osd;
    } cases[] = {
        {1.1, +1, 1.25, QStringLiteral("سرعت: ") + ltrIsolate(QStringLiteral("1.25x"))},
        {1.0, -1, 0.75, QStringLiteral("سرعت: ") + ltrIsolate(QStringLiteral("0.75x"))},
        {1.5, +1, 2.0, QStringLiteral("سرعت: ") + ltrIsolate(QStringLiteral("2.0x"))},
        {0.75, -1, 0.5, QStringLiteral("سرعت: ") + ltrIsolate(QStringLiteral("0.5x"))},
        {2.0, +1, std::nullopt, ""},
        {0.5, -1, std::nullopt, ""},
    };
    for (const auto& k : cases) {
        c.setPlaybackRate(k.from);
        // Hides the badge left by the previous case, so that the visibility checked below comes
        // from this step alone.
        c.setOsd({}, PlayerIcon::volumeUp, false);
        c.stepPlaybackRate(k.dir);
        if (k.to) {
            EXPECT_EQ(c.playbackPrefs().playbackRate, *k.to);
            EXPECT_EQ(rig.engine->last("rate"), QStringLiteral("rate %1").arg(*k.to));
            EXPECT_EQ(c.osdText(), k.osd);
            EXPECT_TRUE(c.osdVisible());
            EXPECT_EQ(Preferences::instance().getDouble(QStringLiteral("play_rate")), *k.to);
        } else {
            EXPECT_EQ(c.playbackPrefs().playbackRate, k.from);
            EXPECT_FALSE(c.osdVisible());
        }
    }
    c.setPlaybackRate(1.25);
    c.resetPlaybackRate();
    EXPECT_EQ(c.playbackPrefs().playbackRate, 1.0);
    EXPECT_EQ(c.osdText(), QStringLiteral("سرعت: عادی"));
}

TEST_F(PlayerControllerTest, SubtitleDelayRoundsClampsAndReachesTheEngineAsANumber) {
    PlayerController& c = ready();
    c.adjustSubtitleDelay(0.1);
    // 0.1 + 0.2 is 0.30000000000000004 in doubles; rounding to tenths makes the exact comparison
    // hold and keeps the error from growing over repeated steps.
    c.adjustSubtitleDelay(0.2);
    EXPECT_EQ(c.subtitleDelaySeconds(), 0.3);
    ASSERT_FALSE(rig.engine->properties.empty());
    EXPECT_EQ(rig.engine->properties.back().first, QStringLiteral("sub-delay"));
    // The value must travel as a double, not as formatted text, so the type is checked as well as
    // the figure.
    EXPECT_EQ(rig.engine->properties.back().second.typeId(), QMetaType::Double);
    EXPECT_EQ(rig.engine->properties.back().second.toDouble(), 0.3);
    c.showSubtitleDelayOsd();
    EXPECT_EQ(c.osdText(), QStringLiteral("هماهنگی زیرنویس: ") + ltrIsolate(QStringLiteral("+0.3s")));

    c.setSubtitleDelay(29.95);
    c.adjustSubtitleDelay(0.1);
    EXPECT_EQ(c.subtitleDelaySeconds(), 30.0);
    c.setSubtitleDelay(-29.9);
    // Five steps from -29.9 would reach -30.4; the delay stops at -30.
    for (int i = 0; i < 5; ++i) c.adjustSubtitleDelay(-0.1);
    EXPECT_EQ(c.subtitleDelaySeconds(), -30.0);
    c.setSubtitleDelay(-1);
    c.showSubtitleDelayOsd();
    EXPECT_EQ(c.osdText(), QStringLiteral("هماهنگی زیرنویس: ") + ltrIsolate(QStringLiteral("-1.0s")));
    // -0.04 is zero to one decimal, so the badge must use the default wording and not a signed
    // "-0.0s".
    c.setSubtitleDelay(-0.04);
    c.showSubtitleDelayOsd();
    EXPECT_EQ(c.osdText(), QStringLiteral("هماهنگی زیرنویس: پیش‌فرض"));

    rig.engine->refusedProperties = {QStringLiteral("sub-delay")};
    c.setSubtitleDelay(1.2);
    EXPECT_TRUE(waitUntil([&] { return loggedWith(QStringLiteral("Subtitle delay error: ")); }));
    // A refusal by the engine is logged, but the controller keeps the value chosen.
    EXPECT_EQ(c.subtitleDelaySeconds(), 1.2);
}

TEST_F(PlayerControllerTest, VolumeStepsClampAndMuteRestoresFull) {
    PlayerController& c = ready();
    rig.engine->emitVolume(98);
    // 98 + 5 would be 103, so 100 is sent; further down, 3 - 5 is sent as 0 and brings the muted
    // icon.
    c.stepVolume(5);
    EXPECT_EQ(rig.engine->last("volume"), QStringLiteral("volume 100"));
    EXPECT_EQ(c.osdText(), QStringLiteral("صدا: ") + ltrIsolate(QStringLiteral("100%")));
    rig.engine->emitVolume(3);
    c.stepVolume(-5);
    EXPECT_EQ(rig.engine->last("volume"), QStringLiteral("volume 0"));
    EXPECT_EQ(c.osdIcon(), PlayerIcon::volumeOff);

    rig.engine->emitVolume(40);
    c.toggleMuteWithOsd();
    EXPECT_EQ(rig.engine->last("volume"), QStringLiteral("volume 0"));
    EXPECT_EQ(c.osdText(), QStringLiteral("بی‌صدا"));
    // Reports the silence back to the controller before the second toggle. Unmuting then goes to
    // 100, not back to the earlier 40.
    rig.engine->emitVolume(0);
    c.toggleMuteWithOsd();
    EXPECT_EQ(rig.engine->last("volume"), QStringLiteral("volume 100"));
}

TEST_F(PlayerControllerTest, SeeksWaitForReadinessAndFractionsRoundToMilliseconds) {
    PlayerController& c = rig.make(sampleArgs());
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
    // None of the three kinds of seek may reach the engine before a duration is known; a fraction
    // would have nothing to be a fraction of.
    c.seekRelative(10);
    c.seekToFraction(0.5);
    c.seekStep(5);
    EXPECT_TRUE(rig.engine->last("seek").isEmpty());

    rig.engine->emitDuration(100 * kSecond);
    rig.engine->emitPosition(20 * kSecond);
    // A step is not clamped here: 20 s - 60 s is handed to the engine as -40 s. The badge shows
    // the step, not the target.
    c.seekStep(-60);
    EXPECT_EQ(rig.engine->last("seek"), QStringLiteral("seek %1").arg(-40 * kSecond));
    EXPECT_EQ(c.osdText(), ltrIsolate(QStringLiteral("-60s")));
    EXPECT_EQ(c.osdIcon(), PlayerIcon::fastRewind);
    c.seekToFraction(0.99);
    EXPECT_EQ(rig.engine->last("seek"), QStringLiteral("seek %1").arg(99 * kSecond));
    EXPECT_EQ(c.osdText(), QStringLiteral("01:39"));
    // A fraction above 1 is clamped, unlike a step, so 7 seeks to the end at 100 s.
    c.seekToFraction(7);
    EXPECT_EQ(rig.engine->last("seek"), QStringLiteral("seek %1").arg(100 * kSecond));
}

TEST_F(PlayerControllerTest, TurningSubtitlesOnPicksTheFirstRealTrack) {
    PlayerController& c = ready();
    rig.engine->subtitles << MediaTrack{QStringLiteral("1"), QString(), QStringLiteral("per")};
    rig.engine->currentSubtitle = MediaTrack::none();
    c.toggleSubtitles();
    EXPECT_EQ(rig.engine->last("sid"), QStringLiteral("sid 1"));
    EXPECT_EQ(c.osdText(), QStringLiteral("زیرنویس: روشن"));
    c.toggleSubtitles();
    EXPECT_EQ(rig.engine->last("sid"), QStringLiteral("sid no"));
    EXPECT_EQ(c.osdText(), QStringLiteral("زیرنویس: خاموش"));

    // With no real track to pick, turning subtitles on falls back to the automatic choice.
    rig.engine->subtitles = {MediaTrack::automatic(), MediaTrack::none()};
    c.toggleSubtitles();
    EXPECT_EQ(rig.engine->last("sid"), QStringLiteral("sid auto"));
}

TEST_F(PlayerControllerTest, SubtitleLookIsStoredAtOnce) {
    PlayerController& c = ready();
    c.setSubtitlePosition(SubtitleAlignment::topCenter);
    c.setSubtitleSize(45);
    c.setSubtitleColor(0xFFFFEB3B);
    c.setSubtitleBackground(0x8A000000);
    EXPECT_TRUE(c.playbackPrefs().subtitleAtTop);
    // Read back with the player still running, so the look cannot depend on disposal for being
    // saved.
    auto stored = rig.service.loadPlaybackPrefs();
    ASSERT_TRUE(waitForFuture(stored));
    EXPECT_EQ(stored.result(), c.playbackPrefs());
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("sub_align")), QStringLiteral("top"));
}

TEST_F(PlayerControllerTest, HistoryEntryConditions) {
    // An entry needs a content id, a link id and at least 3 whole seconds watched. The position is
    // cut to seconds first: 2999999 counts as 2 and is dropped, while exactly 3 s is kept.
    struct Case {
        qint64 contentId;
        qint64 linkId;
        qint64 position;
        qint64 duration;
        bool recorded;
        qint64 total;
    } cases[] = {
        {41, 7, 120 * kSecond, 3000 * kSecond, true, 3000},
        {41, 7, 120 * kSecond, 0, true, 1},  // no duration yet: total 1, and kept
        {41, 7, 3 * kSecond, 3000 * kSecond, true, 3000},
        {41, 7, 2999999, 3000 * kSecond, false, 0},  // 2 whole seconds
        {0, 7, 120 * kSecond, 3000 * kSecond, false, 0},
        {41, 0, 120 * kSecond, 3000 * kSecond, false, 0},  // a trailer
    };
    for (const auto& k : cases) {
        // Fresh preferences for each case; otherwise an entry recorded by an earlier case would be
        // counted in the size check below.
        ScopedPreferences scoped;
        PlayerArgs args = sampleArgs();
        args.contentId = k.contentId;
        args.linkId = k.linkId;
        PlayerController& c = rig.make(args);
        c.initPlayer();
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        // The case with no duration sends no report at all, so it also covers leaving before the
        // player is ready.
        if (k.duration) rig.engine->emitDuration(k.duration);
        rig.engine->emitPosition(k.position);
        rig.controller.reset();  // leaving the player disposes it
        auto f = WatchHistoryStore().loadWatchHistory();
        ASSERT_TRUE(waitForFuture(f));
        const auto list = f.result();
        // ASSERT stops the test on a wrong size, which keeps list[0] below from being read out of
        // an empty list.
        ASSERT_EQ(list.size(), k.recorded ? 1 : 0) << k.position;
        if (!k.recorded) continue;
        EXPECT_EQ(list[0].progressSeconds, k.position / kSecond);
        EXPECT_EQ(list[0].totalSeconds, k.total);
        EXPECT_EQ(list[0].season, 2);
        EXPECT_EQ(list[0].episode, 3);
        EXPECT_EQ(list[0].title, QStringLiteral("Sample Title"));
    }
}

TEST_F(PlayerControllerTest, DisposeReleasesEverythingOnce) {
    PlayerController& c = ready();
    c.showOsd(QStringLiteral("x"), PlayerIcon::timer);
    ScreenBrightness::instance().setBrightness(0.3);
    FakeMediaEngine* engine = rig.engine;
    // The spy starts after the set-up signals, so its count covers only disposal and what follows
    // it.
    QSignalSpy spy(&c, &PlayerController::changed);
    c.dispose();
    EXPECT_TRUE(engine->disposed);
    EXPECT_EQ(ScreenBrightness::instance().value(), 1.0);
    EXPECT_FALSE(c.hideTimerActive());
    // An engine may still report after disposal; these reports must not make the controller
    // announce a change to a page that is leaving.
    engine->emitPosition(50 * kSecond);
    engine->emitDuration(200 * kSecond);
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(spy.count(), 0);
}

TEST(PlayerFormatTest, PlaybackTimeAndRates) {
    struct Case {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {307, "05:07"}, {3723, "01:02:03"}, {59, "00:59"}, {36000, "10:00:00"}};
    // Adding 999999 microseconds, just short of a second, shows that time is cut and not rounded:
    // 59.999999 s stays "00:59". Hours appear only when there are any: 3723 = 3600 + 2 x 60 + 3
    // gives "01:02:03".
    for (const auto& k : cases)
        EXPECT_EQ(PlayerController::formatPlaybackTime(k.seconds * kSecond + 999999), QString::fromLatin1(k.text));
    // Whole rates keep one decimal and 0.75 keeps both of its own.
    EXPECT_EQ(PlayerController::formatRate(0.5), "0.5");
    EXPECT_EQ(PlayerController::formatRate(2.0), "2.0");
    EXPECT_EQ(PlayerController::formatRate(1.0), "1.0");
    EXPECT_EQ(PlayerController::formatRate(0.75), "0.75");
}

// The real intervals, once: a one-second advertisement, then the controls
// hide four seconds after the player became ready, and the badge after 800 ms.
TEST(PlayerRealTimingsTest, AdSecondControlsAndBadge) {
    ScopedPreferences prefs;
    FakePlayerRig rig;
    rig.service.ad = PrerollAd{QString(), 1, std::nullopt};
    // Passes default-constructed timings explicitly, in place of those the rig uses when none are
    // given.
    PlayerController& c = rig.make(sampleArgs(), PlayerTimings{});
    QElapsedTimer t;
    t.start();
    c.initPlayer();
    ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }, 5000));
    // The lower bounds in this test sit slightly under the nominal intervals, 950 for 1000 ms
    // here, to allow for timers that fire a little early.
    EXPECT_GE(t.elapsed(), 950);
    rig.engine->emitPlaying(true);
    rig.engine->emitDuration(60 * kSecond);
    t.restart();
    c.showOsd(QStringLiteral("+5s"), PlayerIcon::fastForward);
    ASSERT_TRUE(waitUntil([&] { return !c.osdVisible(); }, 5000));
    EXPECT_GE(t.elapsed(), 780);
    // The clock is not restarted after the badge, so the 3950 ms are counted from readiness and
    // include the badge's time.
    ASSERT_TRUE(waitUntil([&] { return !c.controlsVisible(); }, 6000));
    EXPECT_GE(t.elapsed(), 3950);
}

}  // namespace

// The engine reports the position on every frame; the page, which shows whole seconds, is rebuilt only
// when the second shown changes, while the position read is always the latest.
TEST_F(PlayerControllerTest, PositionWithinOneSecondRebuildsThePageOnce) {
    PlayerController& c = ready();
    int rebuilds = 0;
    QObject::connect(&c, &PlayerController::changed, [&] { ++rebuilds; });
    // A frame is 33333 microseconds, so the 29th ends 966657 into the second: all the reports in
    // the loop stay within second 5.
    const qint64 frame = kSecond / 30;
    rig.engine->emitPosition(5 * kSecond);
    for (int i = 1; i < 30; ++i) rig.engine->emitPosition(5 * kSecond + i * frame);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(c.position(), 5 * kSecond + 29 * frame);
    rig.engine->emitPosition(6 * kSecond);
    EXPECT_EQ(rebuilds, 2);
    // The test is for a different second, not a later one, so going back from 6 to 2 also rebuilds
    // the page.
    rig.engine->emitPosition(2 * kSecond + frame);  // a seek back
    EXPECT_EQ(rebuilds, 3);
    EXPECT_EQ(c.position(), 2 * kSecond + frame);
}
