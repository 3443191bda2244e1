#pragma once

#include <QRect>

class QWidget;

// What a user points at: Qt's buttons, inputs, sliders and combo boxes, and the
// rows, tiles and cards of ours that show the pointing hand. Scroll bars are not.
bool takesPointer(const QWidget* w);

// Whether a shown control inside `root` has any part in `area` (in `root`'s
// coordinates) that its ancestors let show: a floating control laid there would cover it.
bool anyControlUnder(const QWidget* root, const QRect& area);
