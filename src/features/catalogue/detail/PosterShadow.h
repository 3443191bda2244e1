#pragma once

#include <QPixmap>
#include <QSize>

class QWidget;

namespace catalogue {

// The soft shadow the title page's poster casts: a drop shadow of blur 30, 10 px down, in the
// shade at 150, of a box rounded by `radius`. Drawn once per size and pixel ratio and kept for
// every page, so that a paint of the page copies it instead of blurring the poster again. The
// picture spans the box and kPosterShadowMargin on every side.
inline constexpr int kPosterShadowMargin = 40;
QPixmap posterShadowPicture(const QSize& box, double radius, double devicePixelRatio);

// Paints that shadow under `poster`, which lets every press through, in the poster's parent.
void addPosterShadow(QWidget* poster, double radius);

}  // namespace catalogue
