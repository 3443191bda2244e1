/*
 * Computes what a page transition draws at a given progress, without keeping any animation state.
 * routeTransitionAt() clamps the progress, eases it through two curves and blends each affected
 * property from its starting value to its resting one. Movement, scale and turn use the cubic
 * curve, while opacity uses the gentler ease-out.
 */
#include "ui/foundation/RouteTransition.h"

#include "ui/foundation/Theme.h"

#include <algorithm>

QEasingCurve easeOutCubicCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return c;
}

QEasingCurve easeOutCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
}

namespace {
// A tween from `from` to `rest` along the curved value.
double tween(double from, double rest, double curved) { return from + (rest - from) * curved; }
}  // namespace

RouteTransitionFrame routeTransitionAt(AnimationType type, double t) {
    t = std::clamp(t, 0.0, 1.0);
    static const QEasingCurve cubic = easeOutCubicCurve();
    static const QEasingCurve out = easeOutCurve();
    // The ends bypass the curve so that they are exact: at 1 the page rests at precisely full
    // opacity, no offset and scale 1, free of the spline's rounding.
    const double c = t >= 1.0 ? 1.0 : (t <= 0.0 ? 0.0 : cubic.valueForProgress(t));
    const double e = t >= 1.0 ? 1.0 : (t <= 0.0 ? 0.0 : out.valueForProgress(t));

    RouteTransitionFrame f;
    // The cover darkens linearly and is complete once t reaches the interval, while the page may
    // still be moving.
    f.coverOpacity = std::clamp(t / theme::kRouteCoverInterval, 0.0, 1.0);
    // Properties a case does not set keep their resting defaults. Positive y points down, so
    // slideUp starts 30% of the page's height below its place; for a page 800 tall that is 240,
    // and 120 once c is 0.5. A turn of 0.3 starts at 108 degrees.
    switch (type) {
    case AnimationType::slideUp: f.offsetFraction = {0, tween(0.3, 0, c)}; break;
    case AnimationType::slideDown: f.offsetFraction = {0, tween(-0.3, 0, c)}; break;
    case AnimationType::slideLeft: f.offsetFraction = {tween(0.3, 0, c), 0}; break;
    case AnimationType::slideRight: f.offsetFraction = {tween(-0.3, 0, c), 0}; break;
    case AnimationType::fade: f.opacity = tween(0, 1, e); break;
    case AnimationType::scale: f.scale = tween(0.7, 1, c); break;
    case AnimationType::rotate: f.turns = tween(0.3, 0, c); break;
    case AnimationType::fadeSlideUp:
        f.opacity = tween(0, 1, e);
        f.offsetFraction = {0, tween(0.2, 0, c)};
        break;
    case AnimationType::fadeScale:
        f.opacity = tween(0, 1, e);
        f.scale = tween(0.8, 1, c);
        break;
    case AnimationType::rotateScale:
        f.turns = tween(0.3, 0, c);
        f.scale = tween(0.7, 1, c);
        break;
    case AnimationType::spinZoom:
        f.turns = tween(0.5, 0, c);
        f.scale = tween(0.5, 1, c);
        break;
    }
    return f;
}
