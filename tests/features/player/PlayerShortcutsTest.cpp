/*
 * Sends key events through handlePlayerKey to a controller that runs over a fake engine, then
 * checks the commands the engine recorded, the controller's state and whether the event was
 * consumed. The fixture opens the player first; a test calls makeReady when it needs playback
 * reported as under way, and press then counts requests to leave the player. The last two tests
 * need no controller: they check the digit lookup and the shortcut captions directly.
 */
#include "features/player/builtin/PlayerShortcuts.h"
#include "PlayerTestSupport.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>

using namespace player;

namespace {

using Kind = PlayerKeyEvent::Kind;

// The keypad flag is not a parameter here, so a test that needs it sets it on the returned event.
// A scan code of 0 stands for an unknown physical key.
PlayerKeyEvent key(int k, Kind kind = Kind::down, bool shift = false, quint32 scan = 0) {
    PlayerKeyEvent e;
    e.key = k;
    e.kind = kind;
    e.shiftHeld = shift;
    e.scanCode = scan;
    return e;
}

class PlayerShortcutsTest : public ::testing::Test {
public:
    void SetUp() override {
        // The controls and the on-screen badge a key shows stay while the test looks at them.
        PlayerTimings timings = fastPlayerTimings();
        // Ten minutes. The fast timings would hide the controls after 60 ms and the badge after 40
        // ms, so checks on either would depend on the machine's speed.
        timings.controlsHideMs = 600000;
        timings.osdHideMs = 600000;
        PlayerController& c = rig.make(sampleArgs(), timings);
        c.initPlayer();
        // The rig's engine pointer stays null until the controller asks for its engine, hence the
        // null test before opened(). A failure here also keeps the test body from running on a
        // null engine.
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
    }
    // Kept out of SetUp so that a test can also press keys before the player is ready. The values
    // leave room on both sides: from 600 s even a 60-second step stays within 0 to 4800 s, and
    // volume 50 can go to 45 or 55.
    void makeReady() {
        rig.engine->emitPlaying(true);
        rig.engine->emitDuration(4800 * kSecond);  // 80 minutes
        rig.engine->emitPosition(600 * kSecond);
        rig.engine->emitVolume(50);
    }
    // Returns the handler's answer: true when the key was consumed, false when it is passed on.
    // True does not prove that anything happened, since a consumed key may be dropped on purpose;
    // check the engine or the controller as well.
    bool press(int k, Kind kind = Kind::down, bool shift = false, quint32 scan = 0) {
        return handlePlayerKey(c(), key(k, kind, shift, scan), [this] { ++exits; });
    }
    PlayerController& c() { return *rig.controller; }

    // Declared before the rig, so it is destroyed after it and still exists while the controller
    // is torn down.
    ScopedPreferences prefs;
    FakePlayerRig rig;
    int exits = 0;
};

// Every row of the table, pressed once: what reaches the engine or the controller.
TEST_F(PlayerShortcutsTest, EveryRowActs) {
    makeReady();
    struct Case {
        int key;
        bool shift;
        // Takes the fixture as an argument and is evaluated after the press and its posted work,
        // so it reads the resulting state.
        std::function<bool(PlayerShortcutsTest&)> effect;
        const char* what;
    } cases[] = {
        {Qt::Key_Space, false, [](auto& t) { return t.rig.engine->last("pause") == "pause"; }, "space pauses"},
        {Qt::Key_K, false, [](auto& t) { return !t.rig.engine->last("pause").isEmpty(); }, "K toggles"},
        {Qt::Key_MediaTogglePlayPause, false, [](auto& t) { return t.rig.engine->commands.size() > 0; }, "media key"},
        {Qt::Key_Right, false,
         [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(605 * kSecond); }, "right 5"},
        {Qt::Key_Left, false,
         [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(595 * kSecond); }, "left 5"},
        {Qt::Key_L, false, [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(610 * kSecond); },
         "L 10"},
        {Qt::Key_J, false, [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(590 * kSecond); },
         "J 10"},
        {Qt::Key_Right, true,
         [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(660 * kSecond); }, "shift right 60"},
        {Qt::Key_Left, true,
         [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(540 * kSecond); }, "shift left 60"},
        {Qt::Key_Up, false, [](auto& t) { return t.rig.engine->last("volume") == "volume 55"; }, "up"},
        {Qt::Key_Down, false, [](auto& t) { return t.rig.engine->last("volume") == "volume 45"; }, "down"},
        {Qt::Key_M, false, [](auto& t) { return t.rig.engine->last("volume") == "volume 0"; }, "mute"},
        {Qt::Key_C, false, [](auto& t) { return !t.rig.engine->last("sid").isEmpty(); }, "subtitles"},
        {Qt::Key_Z, false, [](auto& t) { return t.c().subtitleDelaySeconds() == -0.1; }, "Z earlier"},
        {Qt::Key_X, false, [](auto& t) { return t.c().subtitleDelaySeconds() == 0.1; }, "X later"},
        {Qt::Key_Z, true,
         [](auto& t) { return t.c().subtitleDelaySeconds() == 0.0 && t.c().osdText().contains("پیش‌فرض"); },
         "shift Z resets"},
        {Qt::Key_S, false, [](auto& t) { return t.c().settingsPanelOpen(); }, "S opens the panel"},
        {Qt::Key_BracketRight, false, [](auto& t) { return t.c().playbackPrefs().playbackRate == 1.25; }, "]"},
        {Qt::Key_BracketLeft, false, [](auto& t) { return t.c().playbackPrefs().playbackRate == 0.75; }, "["},
        {Qt::Key_Backslash, false, [](auto& t) { return t.c().playbackPrefs().playbackRate == 1.0; }, "\\"},
        {Qt::Key_Home, false, [](auto& t) { return t.rig.engine->last("seek") == "seek 0"; }, "home"},
        {Qt::Key_End, false,
         [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(4752 * kSecond); }, "end"},
        {Qt::Key_P, false, [](auto& t) { return t.c().isLocked(); }, "P locks"},
        {Qt::Key_5, false, [](auto& t) { return t.rig.engine->last("seek") == QString("seek %1").arg(2400 * kSecond); },
         "5 jumps to 40:00"},
        {Qt::Key_Question, false, [](auto& t) { return t.c().shortcutHelpVisible(); }, "? shows help"},
    };
    // All rows share one controller, so whatever a row changes is carried into the next unless it
    // is reset here.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh state for each row.
        if (c().isLocked()) c().setLocked(false);
        if (c().settingsPanelOpen()) c().closeSettingsPanel();
        c().hideShortcutHelp();
        // Starting from 1.5 makes the expected 1.0 something only the key can produce.
        if (QString(k.what) == "\\") c().setPlaybackRate(1.5);
        // One step of 0.25 from 1.0 gives the 1.25 and 0.75 the rows expect.
        if (QString(k.what) == "[" || QString(k.what) == "]") c().setPlaybackRate(1.0);
        // Without this, X would start from the -0.1 left by Z and end at 0 instead of 0.1. The
        // prefix test is case-sensitive, so "shift Z resets" does not match and gets its own start
        // below.
        if (QString(k.what).startsWith("X") || QString(k.what).startsWith("Z")) c().setSubtitleDelay(0);
        if (QString(k.what) == "shift Z resets") c().setSubtitleDelay(0.4);
        // Comes after the resets above, so a command they send cannot be mistaken for one sent by
        // the key.
        rig.engine->commands.clear();
        // The relative seeks are all measured from here: 605 and 595 s for the arrows, 660 and 540
        // s with Shift.
        rig.engine->emitPosition(600 * kSecond);
        rig.engine->emitVolume(50);
        EXPECT_TRUE(press(k.key, Kind::down, k.shift));
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
        EXPECT_TRUE(k.effect(*this));
        EXPECT_TRUE(c().controlsVisible() || k.key == Qt::Key_Question);
    }
    // Counts rows, not keys: Space and K share one row, for instance, so this number need not
    // match the length of cases. When it changes, the fixed row indexes in CaptionsOfTheRows need
    // checking too.
    EXPECT_EQ(playerShortcuts().size(), 24);
}

TEST_F(PlayerShortcutsTest, RepeatsAndReleases) {
    makeReady();
    // Holding arrow right repeats the 5-second step; holding Space toggles once.
    press(Qt::Key_Right);
    // Reports the first step as done, so the repeat counts from 605 s and asks for 610 s.
    rig.engine->emitPosition(605 * kSecond);
    EXPECT_TRUE(press(Qt::Key_Right, Kind::repeat));
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(610 * kSecond));
    rig.engine->commands.clear();
    press(Qt::Key_Space);
    // The repeat is consumed although it does nothing, so a held Space neither toggles again nor
    // reaches another handler.
    EXPECT_TRUE(press(Qt::Key_Space, Kind::repeat));
    EXPECT_EQ(rig.engine->commands.count("pause"), 1);
    EXPECT_FALSE(press(Qt::Key_Space, Kind::up));
    // Shift + Z does not repeat.
    c().setSubtitleDelay(1.0);
    // Starts from 1.0 because a reset would show as 0; the event still counts as handled.
    EXPECT_TRUE(press(Qt::Key_Z, Kind::repeat, true));
    EXPECT_EQ(c().subtitleDelaySeconds(), 1.0);
    // A repeated digit does nothing.
    rig.engine->commands.clear();
    EXPECT_TRUE(press(Qt::Key_3, Kind::repeat));
    EXPECT_TRUE(rig.engine->last("seek").isEmpty());
}

TEST_F(PlayerShortcutsTest, ShiftCombinationsWithoutARowPassOn) {
    makeReady();
    // Space, Up and F get no fallback to their plain meaning when Shift is held: the event is left
    // to others.
    EXPECT_FALSE(press(Qt::Key_Space, Kind::down, true));
    EXPECT_FALSE(press(Qt::Key_Up, Kind::down, true));
    EXPECT_FALSE(press(Qt::Key_F, Kind::down, true));
    EXPECT_FALSE(press(Qt::Key_Q));
}

TEST_F(PlayerShortcutsTest, PersianLayoutLettersAndKeypadDigits) {
    makeReady();
    // Physical K (X11 key code 45) under a Persian layout produces "ن".
    rig.engine->commands.clear();
    // The event carries both the Persian letter and the key's position.
    EXPECT_TRUE(press(0x0646, Kind::down, false, 45));
    EXPECT_EQ(rig.engine->last("pause"), "pause");
    // The letter alone (no key code known) still finds its key.
    rig.engine->emitPlaying(false);
    rig.engine->commands.clear();
    EXPECT_TRUE(press(0x0646));
    EXPECT_EQ(rig.engine->last("play"), "play");
    // Physical S (39) opens the panel; "س" closes it.
    EXPECT_TRUE(press(0x0633, Kind::down, false, 39));
    EXPECT_TRUE(c().settingsPanelOpen());
    // Sent without a scan code, so this also covers finding S by its letter.
    EXPECT_TRUE(press(0x0633));
    EXPECT_FALSE(c().settingsPanelOpen());
    // Persian digits of the main row and keypad digits jump.
    rig.engine->commands.clear();
    // Persian five. A digit jumps to that many tenths of the duration: 5 gives half of 4800 s,
    // which is 2400 s.
    EXPECT_TRUE(press(0x06F5));
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(2400 * kSecond));
    PlayerKeyEvent pad = key(Qt::Key_9);
    pad.keypad = true;
    EXPECT_TRUE(handlePlayerKey(c(), pad, {}));
    // Nine tenths of 4800 s is 4320 s.
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(4320 * kSecond));
    // "؟" opens the help.
    EXPECT_TRUE(press(0x061F));
    EXPECT_TRUE(c().shortcutHelpVisible());
}

TEST_F(PlayerShortcutsTest, ALatinLayoutUsesItsOwnLettersNotTheirPositions) {
    makeReady();
    // A German layout: Y sits on the key where US Z is (code 52), Z on US Y's (29).
    EXPECT_FALSE(press(Qt::Key_Y, Kind::down, false, 52));
    EXPECT_DOUBLE_EQ(c().subtitleDelaySeconds(), 0.0);
    EXPECT_TRUE(press(Qt::Key_Z, Kind::down, false, 29));
    ASSERT_TRUE(waitUntil([&] { return c().subtitleDelaySeconds() != 0.0; }));
    EXPECT_DOUBLE_EQ(c().subtitleDelaySeconds(), -0.1);
    // A French layout's W sits on US Z's key: no shortcut either.
    EXPECT_FALSE(press(Qt::Key_W, Kind::down, false, 52));
    // Still one step: had W been read by its position, the delay would now be -0.2.
    EXPECT_DOUBLE_EQ(c().subtitleDelaySeconds(), -0.1);
}

TEST_F(PlayerShortcutsTest, PanelHelpAndLockTakeTheKeysFirst) {
    makeReady();
    c().openSettingsPanel();
    // An open panel gets these keys because the handler declines them, while S is still taken to
    // close it.
    EXPECT_FALSE(press(Qt::Key_Right));
    EXPECT_FALSE(press(Qt::Key_Space));
    EXPECT_TRUE(press(Qt::Key_S));
    EXPECT_FALSE(c().settingsPanelOpen());

    press(Qt::Key_Slash);
    EXPECT_TRUE(c().shortcutHelpVisible());
    rig.engine->commands.clear();
    // Unlike the panel, the help swallows the key: it is consumed and no command is sent.
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_TRUE(rig.engine->commands.isEmpty());
    EXPECT_TRUE(press(Qt::Key_Question));
    EXPECT_FALSE(c().shortcutHelpVisible());

    c().setLocked(true);
    rig.engine->commands.clear();
    // While locked, a key is consumed and brings up the controls without seeking; P is still
    // accepted and unlocks.
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(rig.engine->commands.isEmpty());
    EXPECT_TRUE(c().controlsVisible());
    EXPECT_TRUE(press(Qt::Key_P));
    EXPECT_FALSE(c().isLocked());
}

TEST_F(PlayerShortcutsTest, BeforeReadyOnlyEscapeAndHelpAct) {
    rig.engine->commands.clear();
    // Consumed although the player cannot act on it yet.
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_TRUE(press(Qt::Key_5));
    EXPECT_TRUE(press(Qt::Key_S));
    EXPECT_TRUE(rig.engine->commands.isEmpty());
    EXPECT_FALSE(c().settingsPanelOpen());
    EXPECT_TRUE(press(Qt::Key_Question));
    EXPECT_TRUE(c().shortcutHelpVisible());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(c().shortcutHelpVisible());
    // Escape closed the help, so that press did not also leave the player.
    EXPECT_EQ(exits, 0);
}

// Each press of Escape undoes one layer: first the help, then the panel, and only with both closed
// does it ask to exit.
TEST_F(PlayerShortcutsTest, EscapeOrder) {
    makeReady();
    c().openSettingsPanel();
    c().toggleShortcutHelp();
    press(Qt::Key_Escape);
    EXPECT_FALSE(c().shortcutHelpVisible());
    EXPECT_TRUE(c().settingsPanelOpen());
    press(Qt::Key_Escape);
    EXPECT_FALSE(c().settingsPanelOpen());
    EXPECT_EQ(exits, 0);
    press(Qt::Key_Escape);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(press(Qt::Key_Escape, Kind::up));
}

TEST(DigitSeekKeysTest, TheMainRowAndTheKeypadEachStandForTheirDigit) {
    struct Case {
        int key;
        bool keypad;
        // -1 means the key is no digit. The cases 0x06EF and 0x066A sit just below the Persian
        // zero and just above the Arabic-Indic nine, so they catch a range that is one too wide.
        int digit;
    } cases[] = {
        {Qt::Key_0, false, 0},  {Qt::Key_5, false, 5},      {Qt::Key_9, false, 9}, {Qt::Key_0, true, 0},
        {Qt::Key_7, true, 7},   {0x06F0, false, 0},         {0x06F9, false, 9},    {0x0663, false, 3},
        {Qt::Key_A, false, -1}, {Qt::Key_Slash, false, -1}, {0x06EF, false, -1},   {0x066A, false, -1},
    };
    for (const auto& c : cases) {
        PlayerKeyEvent e = key(c.key);
        e.keypad = c.keypad;
        EXPECT_EQ(digitSeekKeys(e), c.digit) << std::hex << c.key << (c.keypad ? " keypad" : "");
    }
}

TEST(ShortcutCaptionTest, CaptionsOfTheRows) {
    // Rows are picked by index, so inserting or moving a row in the table shifts the expectations
    // below.
    const auto& rows = playerShortcuts();
    EXPECT_EQ(shortcutKeyCaption(rows[1]), QStringLiteral("→"));
    EXPECT_EQ(shortcutKeyCaption(rows[3]), QStringLiteral("L"));
    EXPECT_EQ(shortcutKeyCaption(rows[5]), QStringLiteral("Shift + →"));
    EXPECT_EQ(shortcutKeyCaption(rows[10]), QStringLiteral("F / F11"));
    EXPECT_EQ(shortcutKeyCaption(rows[14]), QStringLiteral("Shift + Z"));
    EXPECT_EQ(shortcutKeyCaption(rows[22]), QStringLiteral("0…9 / 1 / 2"));
    EXPECT_EQ(shortcutKeyCaption(rows[23]), QStringLiteral("? / ?"));
    // Only the start is compared, which leaves the rest of this row's caption open.
    EXPECT_TRUE(shortcutKeyCaption(rows[0]).startsWith(QStringLiteral("Space / K")));
}

}  // namespace
