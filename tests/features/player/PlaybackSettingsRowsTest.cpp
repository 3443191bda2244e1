/*
 * Drives the rows of the playback settings panel against a fake engine. Set-up brings a player to
 * the point where its media is open and its duration known; the tests then read a row's labels and
 * highlighted index, call its onSelect, and look for the effect in the engine's recorded commands,
 * the controller's preferences and the store. A highlighted index of -1 means that the current
 * value matches none of the choices offered.
 */
#include "features/player/builtin/PlaybackSettingsRows.h"
#include "core/Preferences.h"
#include "core/TextUtils.h"
#include "PlayerTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace player;

namespace {

class PlaybackSettingsRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerController& c = rig.make(sampleArgs());
        c.initPlayer();
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        rig.engine->emitDuration(100 * kSecond);
    }
    PlayerController& c() { return *rig.controller; }
    // Builds the whole list again at each call, so a row held in a variable is a snapshot: call
    // this again after a selection to see the new highlight.
    PlaybackOptionRowModel row(int i) { return playbackSettingsRows(c())[i]; }

    ScopedPreferences prefs;
    FakePlayerRig rig;
};

TEST_F(PlaybackSettingsRowsTest, AudioRowLabelsTracksByLanguage) {
    EXPECT_EQ(row(0).labels, (QStringList{"پیش‌فرض", "بدون صوت"}));
    // With real tracks present the default entry leaves the list and "no audio" moves to index 0.
    // A track is named by its language, else by its title, else by a number.
    rig.engine->audio << MediaTrack{"1", "", "per"} << MediaTrack{"2", "", "eng"} << MediaTrack{"3", "Commentary", ""}
                      << MediaTrack{"4", "", ""};
    auto r = row(0);
    EXPECT_EQ(r.labels, (QStringList{"بدون صوت", "فارسی", "انگلیسی", "Commentary", "صدا 4"}));
    EXPECT_EQ(r.selected, 1);  // engine on "auto": the first real track is highlighted
    r.onSelect(2);
    EXPECT_EQ(rig.engine->last("aid"), "aid 2");
    EXPECT_EQ(row(0).selected, 2);
}

TEST_F(PlaybackSettingsRowsTest, SubtitleRowPicksTheFirstRealTrack) {
    auto r = row(1);
    EXPECT_EQ(r.labels, (QStringList{"بدون زیرنویس", "زیرنویس فارسی"}));
    rig.engine->subtitles.clear();
    r = row(1);
    r.onSelect(1);  // an empty list: nothing
    EXPECT_TRUE(rig.engine->last("sid").isEmpty());

    // Index 1 stands for the first real track, not for the list's second entry: the automatic and
    // none entries are passed over, which gives "sid 5".
    rig.engine->subtitles = {MediaTrack::automatic(), MediaTrack::none(), MediaTrack{"5", "", "per"}};
    rig.engine->currentSubtitle = MediaTrack::none();
    r = row(1);
    EXPECT_EQ(r.selected, 0);
    r.onSelect(1);
    EXPECT_EQ(rig.engine->last("sid"), "sid 5");
    EXPECT_EQ(row(1).selected, 1);
}

TEST_F(PlaybackSettingsRowsTest, LookRowsChangeTheControllerAndTheStore) {
    row(2).onSelect(0);
    EXPECT_TRUE(c().playbackPrefs().subtitleAtTop);
    EXPECT_EQ(row(2).selected, 0);
    row(3).onSelect(4);
    EXPECT_EQ(c().playbackPrefs().subtitleSize, 55);
    row(4).onSelect(5);
    EXPECT_EQ(c().playbackPrefs().subtitleColor, 0xFFFF9800u);
    EXPECT_EQ(row(4).labels[5], "نارنجی");
    row(5).onSelect(1);
    EXPECT_EQ(c().playbackPrefs().subtitleBackground, 0x8A000000u);
    EXPECT_EQ(row(5).labels, (QStringList{"بدون پس‌زمینه", "نیمه شفاف", "مشکی کامل"}));
    auto stored = rig.service.loadPlaybackPrefs();
    ASSERT_TRUE(waitForFuture(stored));
    EXPECT_EQ(stored.result(), c().playbackPrefs());

    // 40 is not among the sizes the row offers, so no choice is highlighted.
    c().setSubtitleSize(40);
    EXPECT_EQ(row(3).selected, -1);
}

TEST_F(PlaybackSettingsRowsTest, SyncAndSpeedRows) {
    // The signs stay before their figures inside the right-to-left panel.
    EXPECT_EQ(row(6).labels, (QStringList{ltrIsolate("+0.1"), QStringLiteral("پیش‌فرض"), ltrIsolate("-0.1")}));
    // Adding 0.1 three times in doubles gives 0.30000000000000004; the exact comparison below
    // holds only because the delay is rounded.
    for (int i = 0; i < 3; ++i) row(6).onSelect(0);
    EXPECT_EQ(c().subtitleDelaySeconds(), 0.3);
    // The outer choices are steps, not values, so only a delay of zero has a choice to highlight.
    EXPECT_EQ(row(6).selected, -1);
    EXPECT_EQ(row(6).trailing, "+0.3 s");
    EXPECT_FALSE(c().osdVisible());  // the panel shows no badge
    row(6).onSelect(1);
    EXPECT_EQ(row(6).selected, 1);
    EXPECT_EQ(row(6).trailing, "");

    EXPECT_EQ(row(7).labels, (QStringList{"0.5x", "0.75x", "عادی", "1.25x", "1.5x", "2.0x"}));
    row(7).onSelect(4);
    EXPECT_EQ(Preferences::instance().getDouble("play_rate"), 1.5);
    EXPECT_EQ(row(7).selected, 4);
    rig.engine->setRate(1.1);
    EXPECT_EQ(row(7).selected, -1);
}

}  // namespace
