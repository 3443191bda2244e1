#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// One thing on a shown page that a user would see as broken.
struct PageFault {
    enum class Kind {
        overlap,
        underTopBar,
        outsideWindow,
        cutOff,
        squashedLabel,
        foreignScrollBar,
        oversizedRing,
        inputAlignment,
        notFocusable,  // a control the mouse can use that Tab never reaches
        badTabStop,  // Tab stops where nothing usable is (hidden, no size, covered, a box of controls)
        neverReached,  // a control the user sees that the Tab walk never reaches
        outsideLayer,  // Tab leaves the open layer
        strayRing,  // a ring shows after a click
        strayFocus,  // a click hands the focus to a control other than the one clicked
        takesClickUnderLayer  // a control under an open layer takes a press
    };
    Kind kind;
    QString widget;  // the widget's path of object names (as `widgetPath` writes it)
    QString detail;  // what is wrong, with the geometry in window coordinates
};

QString kindName(PageFault::Kind kind);

// What the checker looks at: the widgets of `page` as they lie in `window`,
// below the top bar at `topBar` (window coordinates; empty when there is none).
struct PageView {
    QWidget* window = nullptr;
    QWidget* page = nullptr;
    QRect topBar;
};

// Every fault of the shown widgets of the page.
QList<PageFault> checkPage(const PageView& view);

// "Parent/Class#name" for the widget and its two nearest ancestors, so a fault names a widget one can find.
QString widgetPath(const QWidget* w);
// The widget's rectangle in the coordinates of its window.
QRect windowRect(const QWidget* w);
// The part of the widget its ancestors let through (window coordinates): empty when it is scrolled away.
QRect shownRect(const QWidget* w);
// What a user points at: buttons, inputs, sliders, and the rows and cards that show the pointing hand.
bool isPointedAt(const QWidget* w);
// Faded out to nothing, itself or by an ancestor.
bool isFadedAway(const QWidget* w);
// "x,y wxh".
QString rectText(const QRect& r);
// The faults, one line each, as the run prints them.
QString faultReport(const QList<PageFault>& faults);
