/*
 * Turns key events into PlayerController operations through one static table, whose rows pair keys
 * with a label, an action and a few conditions. handlePlayerKey settles Escape, an open help, the
 * help key, an open settings panel and the digits, in that order, before it searches the table.
 * The key it searches with comes from shortcutLookupKey, which is where a Persian layout is mapped
 * back to the table's keys. The same rows give the help its captions. Nothing but the constant
 * tables is kept here: whether something is open, locked or ready is asked of the controller at
 * each event.
 */
#include "features/player/builtin/PlayerShortcuts.h"

#include "features/player/builtin/PlayerController.h"

#include <QHash>
#include <QKeySequence>

namespace player {

namespace {

using C = PlayerController;

// The two defaults suit a row that acts on loaded media: it shows the controls and waits until the
// controller is ready. The help row passes false for both.
PlayerShortcut row(QList<int> keys, const char* label, std::function<void(C&)> action, bool shift, bool repeat,
                   bool reveal = true, bool ready = true) {
    return PlayerShortcut{std::move(keys), QString::fromUtf8(label), std::move(action), shift, repeat, reveal, ready};
}

// Physical keys by X11 key code (evdev + 8), for the letters and signs of the table.
const QHash<quint32, int>& physicalKeys() {
    static const QHash<quint32, int> keys{
        {24, Qt::Key_Q}, {25, Qt::Key_W},         {26, Qt::Key_E},           {27, Qt::Key_R},
        {28, Qt::Key_T}, {29, Qt::Key_Y},         {30, Qt::Key_U},           {31, Qt::Key_I},
        {32, Qt::Key_O}, {33, Qt::Key_P},         {34, Qt::Key_BracketLeft}, {35, Qt::Key_BracketRight},
        {38, Qt::Key_A}, {39, Qt::Key_S},         {40, Qt::Key_D},           {41, Qt::Key_F},
        {42, Qt::Key_G}, {43, Qt::Key_H},         {44, Qt::Key_J},           {45, Qt::Key_K},
        {46, Qt::Key_L}, {51, Qt::Key_Backslash}, {52, Qt::Key_Z},           {53, Qt::Key_X},
        {54, Qt::Key_C}, {55, Qt::Key_V},         {56, Qt::Key_B},           {57, Qt::Key_N},
        {58, Qt::Key_M}, {61, Qt::Key_Slash},
    };
    return keys;
}

// The standard Persian layout's letters on the keys the table uses.
const QHash<int, int>& persianLetters() {
    static const QHash<int, int> keys{
        {0x0646, Qt::Key_K},  // ن
        {0x0645, Qt::Key_L},  // م
        {0x062A, Qt::Key_J},  // ت
        {0x0628, Qt::Key_F},  // ب
        {0x0632, Qt::Key_C},  // ز
        {0x0638, Qt::Key_Z},  // ظ
        {0x0637, Qt::Key_X},  // ط
        {0x0633, Qt::Key_S},  // س
        {0x062D, Qt::Key_P},  // ح
        {0x0626, Qt::Key_M},  // ئ
        {0x061F, Qt::Key_Question},  // ؟
    };
    return keys;
}

// Shift is not looked at, so the slash key counts as the help key with it or without it.
bool isHelpKey(int key) { return key == Qt::Key_Slash || key == Qt::Key_Question; }

// A letter or sign of the Persian (Arabic-script) layout. Only such keys fall
// back to their physical position: on a Latin layout the key itself counts (a
// German Y sits where Z is and must not move the subtitles).
bool isPersianLayoutKey(int key) {
    // The Arabic block and its two presentation-form blocks. Qt gives such a letter its code point
    // as the key value, so the key can be compared with the ranges directly.
    return (key >= 0x0600 && key <= 0x06FF) || (key >= 0xFB50 && key <= 0xFDFF) || (key >= 0xFE70 && key <= 0xFEFF);
}

}  // namespace

const QList<PlayerShortcut>& playerShortcuts() {
    // A key may stand in two rows when one needs Shift and the other does not: Right moves 5
    // seconds, Shift with Right 60. Two rows with the same key and the same Shift value would
    // leave the later one unreachable. The row of digits has an empty action because
    // handlePlayerKey seeks for them before it gets here; the row is there for its label and keys.
    static const QList<PlayerShortcut> rows{
        row(
            {Qt::Key_Space, Qt::Key_K, Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_MediaPause},
            "پخش / توقف", [](C& c) { c.togglePlayPause(); }, false, false),
        row(
            {Qt::Key_Right}, "جلو ۵ ثانیه", [](C& c) { c.seekStep(5); }, false, true),
        row(
            {Qt::Key_Left}, "عقب ۵ ثانیه", [](C& c) { c.seekStep(-5); }, false, true),
        row(
            {Qt::Key_L}, "جلو ۱۰ ثانیه", [](C& c) { c.seekStep(10); }, false, true),
        row(
            {Qt::Key_J}, "عقب ۱۰ ثانیه", [](C& c) { c.seekStep(-10); }, false, true),
        row(
            {Qt::Key_Right}, "جلو ۶۰ ثانیه (Shift)", [](C& c) { c.seekStep(60); }, true, true),
        row(
            {Qt::Key_Left}, "عقب ۶۰ ثانیه (Shift)", [](C& c) { c.seekStep(-60); }, true, true),
        row(
            {Qt::Key_Up}, "افزایش صدا", [](C& c) { c.stepVolume(5); }, false, true),
        row(
            {Qt::Key_Down}, "کاهش صدا", [](C& c) { c.stepVolume(-5); }, false, true),
        row(
            {Qt::Key_M}, "بی‌صدا", [](C& c) { c.toggleMuteWithOsd(); }, false, false),
        row(
            {Qt::Key_F, Qt::Key_F11}, "تمام صفحه", [](C& c) { c.toggleFullscreen(); }, false, false),
        row(
            {Qt::Key_C}, "روشن / خاموش کردن زیرنویس", [](C& c) { c.toggleSubtitles(); }, false, false),
        row(
            {Qt::Key_Z}, "زیرنویس زودتر (-0.1 ثانیه)",
            [](C& c) {
                // The badge waits for the delay change to finish. The continuation has the
                // controller as its context, and the guard keeps it from calling a controller that
                // is gone by then.
                QPointer<C> guard(&c);
                c.adjustSubtitleDelay(-0.1).then(&c, [guard] {
                    if (guard) guard->showSubtitleDelayOsd();
                });
            },
            false, true),
        row(
            {Qt::Key_X}, "زیرنویس دیرتر (+0.1 ثانیه)",
            [](C& c) {
                QPointer<C> guard(&c);
                c.adjustSubtitleDelay(0.1).then(&c, [guard] {
                    if (guard) guard->showSubtitleDelayOsd();
                });
            },
            false, true),
        row(
            {Qt::Key_Z}, "بازنشانی هماهنگی زیرنویس",
            [](C& c) {
                QPointer<C> guard(&c);
                c.resetSubtitleDelay().then(&c, [guard] {
                    if (guard) guard->showSubtitleDelayOsd();
                });
            },
            true, false),
        row(
            {Qt::Key_S}, "پنل تنظیمات پخش", [](C& c) { c.toggleSettingsPanel(); }, false, false),
        row(
            {Qt::Key_BracketRight}, "سرعت پخش بیشتر", [](C& c) { c.stepPlaybackRate(+1); }, false, false),
        row(
            {Qt::Key_BracketLeft}, "سرعت پخش کمتر", [](C& c) { c.stepPlaybackRate(-1); }, false, false),
        row(
            {Qt::Key_Backslash}, "بازگشت سرعت به حالت عادی", [](C& c) { c.resetPlaybackRate(); }, false, false),
        row(
            {Qt::Key_Home}, "شروع فیلم", [](C& c) { c.seekToFraction(0); }, false, false),
        row(
            {Qt::Key_End}, "پایان فیلم", [](C& c) { c.seekToFraction(0.99); }, false, false),
        row(
            {Qt::Key_P}, "قفل کردن صفحه", [](C& c) { c.toggleLock(); }, false, false),
        row(
            {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8,
             Qt::Key_9},
            "۰ تا ۹: پرش به درصد فیلم", [](C&) {}, false, false),
        row(
            {Qt::Key_Slash, Qt::Key_Question}, "نمایش همین راهنما", [](C& c) { c.toggleShortcutHelp(); }, false, false,
            false, false),
    };
    return rows;
}

// Looks at the logical key alone, so the main row and the keypad count alike: 0x06F7 gives 7, and
// so does Qt::Key_7. The failure value is -1 because 0 is a digit with a meaning of its own, the
// start of the film.
int digitSeekKeys(const PlayerKeyEvent& e) {
    if (e.key >= Qt::Key_0 && e.key <= Qt::Key_9) return e.key - Qt::Key_0;
    // Persian and Arabic-Indic digits of a Persian layout's main row.
    if (e.key >= 0x06F0 && e.key <= 0x06F9) return e.key - 0x06F0;
    if (e.key >= 0x0660 && e.key <= 0x0669) return e.key - 0x0660;
    return -1;
}

QString shortcutKeyLabel(int key) {
    switch (key) {
    case Qt::Key_Space: return QStringLiteral("Space");
    case Qt::Key_Left: return QStringLiteral("←");
    case Qt::Key_Right: return QStringLiteral("→");
    case Qt::Key_Up: return QStringLiteral("↑");
    case Qt::Key_Down: return QStringLiteral("↓");
    case Qt::Key_BracketLeft: return QStringLiteral("[");
    case Qt::Key_BracketRight: return QStringLiteral("]");
    case Qt::Key_Backslash: return QStringLiteral("\\");
    case Qt::Key_Slash: return QStringLiteral("?");
    case Qt::Key_Question: return QStringLiteral("?");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_F11: return QStringLiteral("F11");
    case Qt::Key_0: return QStringLiteral("0…9");
    // Empty tells shortcutKeyCaption to try the name Qt has for the key.
    default: return {};
    }
}

// The row with F and F11 becomes "F / F11": F has no label of its own and takes Qt's name, F11
// comes from shortcutKeyLabel.
QString shortcutKeyCaption(const PlayerShortcut& r) {
    QStringList captions;
    for (int key : r.keys) {
        QString c = shortcutKeyLabel(key);
        if (c.isEmpty()) {
            const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
            // A name longer than 11 characters is left out, not cut. The limit of three counts
            // captions already gathered, so a key left out does not use up a place.
            if (name.size() >= 1 && name.size() <= 11) c = name.toUpper();
        }
        if (!c.isEmpty()) captions << c;
        if (captions.size() == 3) break;
    }
    const QString joined = captions.join(QStringLiteral(" / "));
    return r.requiresShift ? QStringLiteral("Shift + ") + joined : joined;
}

int shortcutLookupKey(const PlayerKeyEvent& e) {
    // A key the table knows wins before the scan code is considered. Shift plays no part in this
    // search; handlePlayerKey compares it later.
    for (const auto& r : playerShortcuts())
        if (r.keys.contains(e.key)) return e.key;
    // Scan code 34 with a Persian letter becomes the left bracket, for which persianLetters has no
    // entry, so the physical position has to be tried first. A scan code of 0 means unknown and is
    // passed over.
    if (const auto it = physicalKeys().find(e.scanCode);
        isPersianLayoutKey(e.key) && e.scanCode != 0 && it != physicalKeys().end()) {
        // The slash key with Shift is "?" on a Latin layout.
        if (*it == Qt::Key_Slash && e.shiftHeld) return Qt::Key_Question;
        return *it;
    }
    // Reached when the physical key gave no answer: 0x0646 with scan code 0 still finds K and so
    // toggles playback.
    if (const auto it = persianLetters().find(e.key); it != persianLetters().end()) return *it;
    return e.key;
}

// One call undoes one layer. With the help and the panel open in full screen, three presses bring
// the page back to its plain state and a fourth calls onExit, which may be empty.
void handlePlayerEscape(PlayerController& c, const std::function<void()>& onExit) {
    if (c.shortcutHelpVisible())
        c.hideShortcutHelp();
    else if (c.settingsPanelOpen())
        c.closeSettingsPanel();
    else if (!c.isFullscreen()) {
        if (onExit) onExit();
    } else {
        c.setPlayerFullscreen(false);
    }
}

bool handlePlayerKey(PlayerController& c, const PlayerKeyEvent& e, const std::function<void()>& onExit) {
    using K = PlayerKeyEvent::Kind;
    // A key release is reported as unhandled, as no shortcut acts on it.
    if (e.kind != K::down && e.kind != K::repeat) return false;
    const bool repeat = e.kind == K::repeat;
    // Escape comes before the lock and the ready check, so a page that is locked or still loading
    // can be left too.
    if (e.key == Qt::Key_Escape) {
        handlePlayerEscape(c, onExit);
        return true;
    }
    const int key = shortcutLookupKey(e);
    // While the help is open, every other key stops here and does nothing to the media behind it.
    if (c.shortcutHelpVisible()) {
        if (isHelpKey(key)) c.hideShortcutHelp();
        return true;
    }
    // Settled ahead of the table, so the help can be opened before the media is ready and while
    // the screen is locked.
    if (isHelpKey(key)) {
        if (!repeat) c.toggleShortcutHelp();
        return true;
    }
    // With the panel open the shortcuts rest: an arrow key returns false and goes on to the
    // enclosing widgets, changing neither position nor volume. Only S, without Shift, is taken, to
    // close the panel.
    if (c.settingsPanelOpen()) {
        if (key == Qt::Key_S && !e.shiftHeld) {
            c.closeSettingsPanel();
            return true;
        }
        return false;
    }
    // Reads the event itself, not the looked-up key. A 7 seeks to 0.7 of the film; a held digit,
    // or one pressed before the media is ready, is swallowed without a seek.
    if (const int digit = digitSeekKeys(e); digit >= 0) {
        if (repeat || !c.isReady()) return true;
        c.revealControls();
        c.seekToFraction(digit / 10.0);
        return true;
    }
    const PlayerShortcut* match = nullptr;
    // Shift must be equal on both sides, not merely present when needed: Shift with L matches no
    // row and the event stays unhandled.
    for (const auto& r : playerShortcuts())
        if (r.keys.contains(key) && r.requiresShift == e.shiftHeld) {
            match = &r;
            break;
        }
    if (!match) return false;
    // Swallowed rather than passed on, so holding F switches full screen once and the repeats
    // reach no other widget.
    if (repeat && !match->allowRepeat) return true;
    if (match->requiresReady && !c.isReady()) return true;
    // The lock row is recognised by its first key, so P must stay first in that row or a locked
    // screen could not be unlocked from the keyboard. Other matched keys just show the controls.
    if (c.isLocked() && match->keys.first() != Qt::Key_P) {
        c.revealControls();
        return true;
    }
    if (match->revealsControls) c.revealControls();
    match->action(c);
    return true;
}

}  // namespace player
