#pragma once

#include "ui/foundation/AnimationType.h"

#include <QEasingCurve>
#include <QPointF>

// The curves of the page transitions.
QEasingCurve easeOutCubicCurve();  // cubic (0.215, 0.61, 0.355, 1)
QEasingCurve easeOutCurve();  // cubic (0, 0, 0.58, 1)

// What a route draws at animation value t (0 hidden .. 1 at rest): the dark
// cover over the page below, and the incoming page's opacity, offset (a
// fraction of its own size, not mirrored by text direction), scale and turn
// (fractions of a full turn, clockwise), scale and turn about its centre.
struct RouteTransitionFrame {
    double coverOpacity = 1;
    double opacity = 1;
    QPointF offsetFraction{0, 0};
    double scale = 1;
    double turns = 0;
};

RouteTransitionFrame routeTransitionAt(AnimationType type, double t);
