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

// Sets `content` as the scroll area's widget without the background fill a scroll area gives
// it, so the page (and anything it paints behind) shows through. Making such content
// "translucent" instead would tell Qt it is opaque while it paints nothing, and a real screen
// would keep stale pixels wherever it lies.
void setSeeThroughContent(QScrollArea* scroll, QWidget* content);
