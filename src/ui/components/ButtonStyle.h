#pragma once

#include "ui/foundation/Theme.h"

#include <QColor>
#include <QString>

// The look of a StyledButton, as data: its box, its colours in each state, its label's
// font and its icon. Colours are the theme's tokens; an invalid colour of a state
// means "as in the normal state", except a pressed fill, which is then the fill a
// shade darker.
struct ButtonStyle {
    enum class Shape { rounded, circle };
    // Where the icon and label sit: centred as a group, or from the leading edge
    // (the right in a right-to-left window) after `padding`.
    enum class Content { centred, leading };

    QColor fill = Qt::transparent;
    QColor hoverFill;
    QColor pressedFill;
    QColor disabledFill;
    QColor border = Qt::transparent;
    QColor activeBorder;  // the border while the button is checked
    double borderWidth = 1;
    // How far the outline sits inside the widget's box; half a pixel puts a 1 px
    // border on whole pixels.
    double inset = 0.5;
    Shape shape = Shape::rounded;
    double radius = 12;

    // The label's and the icon's colour, and its states (checked: a set toggle).
    QColor foreground = theme::color(theme::kOnSurface);
    QColor hoverForeground;
    QColor activeForeground;
    QColor disabledForeground;
    QColor iconColour;  // the icon's tint where it is not the label's colour
    QColor busyColour;  // the busy ring's colour where it is not the label's
    // The whole button is painted at this opacity (a button fading in with its bar), and
    // at this much less again while disabled.
    double opacity = 1;
    double disabledOpacity = 1;

    int height = 40;
    // From each end of the box to the icon and label (the width a button asks for).
    int padding = 18;
    double fontPx = 13;
    int fontWeight = 700;
    Content content = Content::centred;

    QString icon;
    QString activeIcon;  // the icon while checked
    int iconSize = 20;
    double gap = 8;
    // An arrow that points "forward" turns round in a right-to-left window.
    bool mirrorIconInRtl = false;

    ButtonStyle withIcon(const QString& asset) const {
        ButtonStyle s = *this;
        s.icon = asset;
        return s;
    }
};

// The named looks the screens share.
namespace buttonStyles {
// The accent-red filled pill of a screen's main action.
ButtonStyle primaryPill();
// A dark grey filled box of a secondary action.
ButtonStyle secondary();
// A transparent box with a faint outline (counts, chips).
ButtonStyle outline();
// A borderless label in the primary text colour, as a link.
ButtonStyle textLink();
// An accent-red circle holding one icon.
ButtonStyle roundIcon();
}  // namespace buttonStyles
