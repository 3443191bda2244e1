/*
 * Computes the top bar's height from its paddings and a fixed middle of 50, in whole physical
 * pixels.
 */
#include "ui/foundation/TopBarMetrics.h"

#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/ResponsiveLayout.h"

#include <QWidget>

double topBarTopPadding(bool desktop, double dpr) { return roundToPhysicalPixels(desktop ? 16 : 50, dpr); }

double topBarHeight(bool desktop, double dpr) {
    const double top = topBarTopPadding(desktop, dpr);
    const double bottom = roundToPhysicalPixels(desktop ? 12 : 10, dpr);
    // At ratio 1 this gives 16 + 50 + 12 = 78 on desktop, otherwise 110.
    return roundToPhysicalPixels(top + 50 + bottom, dpr);
}

double topBarHeightOver(const QWidget* page) {
    return topBarHeight(isDesktop(page), page ? page->devicePixelRatioF() : 1.0);
}
