/*
 * Turns pointer positions and distances into calls on PlayerController, with the state of a
 * running drag kept in the controller's public gesture fields. A seek drag adds up horizontal
 * movement and seeks once, when it ends, while a vertical drag changes brightness or volume at
 * each update. A seek start that isUsable() refuses leaves seekDragging false, so the update and
 * end calls that follow do nothing.
 */
#include "features/player/builtin/PlayerGestures.h"

#include "core/TextUtils.h"
#include "features/player/builtin/PlayerController.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace playergestures {

bool isUsable(const PlayerController& c) {
    return c.isReady() && !c.isLocked() && !c.settingsPanelOpen() && !c.showingAd();
}

// An open settings panel takes the tap: it closes and the controls keep their state. The hide
// timer restarts even when the media is not ready.
void tap(PlayerController& c) {
    if (c.isReady()) {
        if (c.settingsPanelOpen())
            c.setSettingsPanelOpenFlag(false);
        else
            c.setControlsVisible(!c.controlsVisible());
    }
    c.notify();
    c.restartHideTimer();
}

void doubleTap(PlayerController& c, double x, double width) {
    if (!isUsable(c)) return;
    if (x < width / 2) {
        c.seekRelative(-10);
        c.showOsd(signedIsolated(-10, 0, QStringLiteral("s")), PlayerIcon::replay10);
    } else {
        c.seekRelative(10);
        c.showOsd(signedIsolated(10, 0, QStringLiteral("s")), PlayerIcon::forward10);
    }
}

void seekDragStart(PlayerController& c) {
    if (!isUsable(c)) return;
    c.seekDragBase = c.position();
    c.seekDragOffset = 0;
    c.seekDragging = true;
    c.holdOsdForDrag();
    // The badge comes up with its previous text until the first update replaces it.
    c.setOsd(c.osdText(), c.osdIcon(), true);
    c.notify();
}

qint64 seekDragTarget(const PlayerController& c) {
    // Truncation works toward zero in both directions: from a base of 60 s, an offset of -25
    // pixels gives -12 s and a target of 48 s.
    const qint64 seconds = qint64(std::trunc(c.seekDragOffset / kPixelsPerSecond));
    const qint64 target = c.seekDragBase + seconds * 1000000;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a duration of 0 gives target 0.
    return std::clamp<qint64>(target, 0, std::max<qint64>(0, c.duration()));
}

void seekDragUpdate(PlayerController& c, double dx) {
    if (!c.seekDragging) return;
    c.seekDragOffset += dx;
    const qint64 target = seekDragTarget(c);
    c.setOsd(PlayerController::formatPlaybackTime(target),
             c.seekDragOffset >= 0 ? PlayerIcon::fastForward : PlayerIcon::fastRewind, true);
    c.notify();
}

void seekDragEnd(PlayerController& c) {
    if (!c.seekDragging) return;
    // Taken before the offset is cleared, because the target is worked out from it.
    const qint64 target = seekDragTarget(c);
    c.seekTo(target);
    c.seekDragOffset = 0;
    c.seekDragging = false;
    c.scheduleOsdHide();
}

void verticalDragStart(PlayerController& c, double x, double y, double width) {
    if (!isUsable(c)) return;
    c.dragLastY = y;
    c.dragAdjustsBrightness = x < width / 2;
    if (c.dragAdjustsBrightness) c.readScreenBrightness();
    c.verticalDragging = true;
    c.holdOsdForDrag();
    c.setOsd(c.osdText(), c.osdIcon(), true);
    c.notify();
}

void verticalDragUpdate(PlayerController& c, double y) {
    if (!isUsable(c) || !c.osdVisible()) return;
    // Screen y grows downwards, so moving up raises the value: 50 pixels up give 0.25, which is 25
    // volume points.
    const double d = (c.dragLastY - y) / kPixelsForFullRange;
    c.dragLastY = y;
    if (c.dragAdjustsBrightness) {
        c.setBrightness(c.brightness() + d);
        c.setOsd(QStringLiteral("نور: ") + ltrIsolate(QString::number(int(c.brightness() * 100)) + QStringLiteral("%")),
                 PlayerIcon::brightness, true);
    } else {
        const double v = std::clamp(c.volume() + d * 100, 0.0, 100.0);
        if (c.player()) c.player()->setVolume(v);
        c.setOsd(QStringLiteral("صدا: ") + ltrIsolate(QString::number(int(v)) + QStringLiteral("%")),
                 v == 0 ? PlayerIcon::volumeOff : PlayerIcon::volumeUp, true);
    }
    c.notify();
}

void verticalDragEnd(PlayerController& c) {
    c.verticalDragging = false;
    c.scheduleOsdHide();
}

}  // namespace playergestures

}  // namespace player
