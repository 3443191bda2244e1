#pragma once

#include <QPalette>

class QScrollArea;
class QWidget;

// Paints `page` in the dark page background and answers the palette it now uses, so inner
// views (a scroll area's viewport) can match it.
QPalette fillWithPageBackground(QWidget* page);

// The vertical scroll area of a full page: frameless, see-through, a thin 6 px bar, no
// horizontal scrolling. The caller sets its content widget.
QScrollArea* makePageScrollArea(QWidget* parent);
