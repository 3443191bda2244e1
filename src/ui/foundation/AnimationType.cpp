/*
 * Builds an enum value's printable name by using its number as a table index.
 */
#include "ui/foundation/AnimationType.h"

QString animationTypeName(AnimationType type) {
    // The order must match the enum: fade is 4 and picks the fifth entry.
    static const char* const names[kAnimationTypeCount] = {"slideUp",   "slideDown",   "slideLeft", "slideRight",
                                                           "fade",      "scale",       "rotate",    "fadeSlideUp",
                                                           "fadeScale", "rotateScale", "spinZoom"};
    const int index = static_cast<int>(type);
    // A number cast from outside 0 to 10 gives a null string.
    if (index < 0 || index >= kAnimationTypeCount) return {};
    return QStringLiteral("AnimationType.") + QLatin1String(names[index]);
}
