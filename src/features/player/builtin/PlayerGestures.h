#pragma once

#include <QtGlobal>

namespace player {

class PlayerController;

// The player page's pointer gestures as controller arithmetic (positions in
// logical pixels). Usable means: ready, not locked, settings panel closed and
// no advertisement showing.
namespace playergestures {

constexpr double kPixelsPerSecond = 2.0;  // horizontal seek drag
constexpr double kPixelsForFullRange = 200;  // vertical drag: brightness or volume 0 to 1

bool isUsable(const PlayerController& c);
void tap(PlayerController& c);
void doubleTap(PlayerController& c, double x, double width);
void seekDragStart(PlayerController& c);
void seekDragUpdate(PlayerController& c, double dx);
void seekDragEnd(PlayerController& c);
qint64 seekDragTarget(const PlayerController& c);
void verticalDragStart(PlayerController& c, double x, double y, double width);
void verticalDragUpdate(PlayerController& c, double y);
void verticalDragEnd(PlayerController& c);

}  // namespace playergestures

}  // namespace player
