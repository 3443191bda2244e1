#pragma once

#include <functional>
#include <QList>
#include <QString>

namespace player {

class PlayerController;

// One key event as the player's key handler sees it.
struct PlayerKeyEvent {
    enum class Kind { down, repeat, up };
    Kind kind = Kind::down;
    int key = 0;  // Qt::Key, the logical key of the active layout
    quint32 scanCode = 0;  // the physical key (X11 key code), 0 when unknown
    bool keypad = false;  // from the numeric keypad
    bool shiftHeld = false;  // a Shift key is down at this moment
};

// One row of the shortcut table.
struct PlayerShortcut {
    QList<int> keys;  // Qt::Key values
    QString label;
    std::function<void(PlayerController&)> action;
    bool requiresShift = false;
    bool allowRepeat = false;
    bool revealsControls = true;
    bool requiresReady = true;
};

// The 24 rows, in order; the first matching row wins.
const QList<PlayerShortcut>& playerShortcuts();
// The digit a key of the digit-seek keys (main row or keypad) stands for, or -1.
int digitSeekKeys(const PlayerKeyEvent& event);
// The caption of a key in the help, "" when it has none of its own.
QString shortcutKeyLabel(int key);
// The help caption of a row: "Shift + " when it needs Shift, then up to three key captions joined by " / ".
QString shortcutKeyCaption(const PlayerShortcut& row);

// The key the table is searched with: the logical key when the table knows it,
// else the letter or sign of the physical key (so the letters also work while
// a Persian layout is active), else the Latin letter a Persian letter sits on.
int shortcutLookupKey(const PlayerKeyEvent& event);

// Escape: the help, then the settings panel, then full screen, then leaving.
void handlePlayerEscape(PlayerController& controller, const std::function<void()>& onExit);
// The player's key handler; true when the event was handled (it goes no further).
bool handlePlayerKey(PlayerController& controller, const PlayerKeyEvent& event, const std::function<void()>& onExit);

}  // namespace player
