#pragma once

#include <QString>

// Page-route transitions; the index of a value selects its transition.
enum class AnimationType {
    slideUp,  // 0
    slideDown,  // 1
    slideLeft,  // 2
    slideRight,  // 3
    fade,  // 4
    scale,  // 5
    rotate,  // 6
    fadeSlideUp,  // 7
    fadeScale,  // 8
    rotateScale,  // 9
    spinZoom,  // 10
};

inline constexpr int kAnimationTypeCount = 11;

// "AnimationType." followed by the value's name.
QString animationTypeName(AnimationType type);
