/*
 * Each look starts from ButtonStyle's defaults and sets only what differs, so changing a default
 * there alters the looks here that do not set that field.
 */
#include "ui/components/ButtonStyle.h"

namespace buttonStyles {

ButtonStyle primaryPill() {
    ButtonStyle s;
    s.fill = theme::color(theme::kAccent);
    return s;
}

ButtonStyle secondary() {
    ButtonStyle s;
    s.fill = theme::color(theme::kSurfaceHigh);
    return s;
}

ButtonStyle outline() {
    ButtonStyle s;
    s.border = theme::color(theme::kOnSurface, 40);
    return s;
}

ButtonStyle textLink() { return {}; }

ButtonStyle roundIcon() {
    ButtonStyle s;
    s.shape = ButtonStyle::Shape::circle;
    s.fill = theme::color(theme::kAccent);
    return s;
}

}  // namespace buttonStyles
