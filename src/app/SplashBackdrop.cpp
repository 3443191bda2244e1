/*
 * Turns one picture into a blurred cover for a page and keeps the latest result. The source
 * arrives either directly through load or from a worker through loadInBackground; whichever sets
 * loaded_ first wins and the other does nothing more. coverImage and the blur helpers work on
 * QImage and touch no members, which lets the worker run them, while pixmaps are made back on the
 * context's thread. coverFor then serves the kept cover until the size or pixel ratio changes.
 */
#include "app/SplashBackdrop.h"

#include "core/Log.h"

#include <cmath>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <vector>

namespace {

// Three box blurs approximate a Gaussian; the widths follow the usual
// derivation from the wanted standard deviation.
std::vector<int> boxesForGauss(double sigma, int n) {
    // Example for sigma 2 and n 3: wIdeal is sqrt(17), about 4.12, so wl drops from 4 to the odd 3
    // and wu is 5. mIdeal is 1.5, m rounds to 2, and the boxes are 3, 3, 5. Odd widths give each
    // box a centre pixel.
    const double wIdeal = std::sqrt((12 * sigma * sigma / n) + 1);
    int wl = static_cast<int>(std::floor(wIdeal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4 * wl - 4);
    const int m = static_cast<int>(std::round(mIdeal));
    std::vector<int> sizes;
    for (int i = 0; i < n; ++i) sizes.push_back(i < m ? wl : wu);
    return sizes;
}

// One box pass along rows (horizontal) or columns, radius r, edges clamped.
void boxPass(const QImage& src, QImage& dst, int r, bool horizontal) {
    // src and dst must be different images: the running sum still reads pixels up to r behind the
    // one being written.
    const int w = src.width(), h = src.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    const double scale = 1.0 / (2 * r + 1);
    auto at = [&](const QImage& img, int line, int i) -> const QRgb* {
        return horizontal ? reinterpret_cast<const QRgb*>(img.constScanLine(line)) + i
                          : reinterpret_cast<const QRgb*>(img.constScanLine(i)) + line;
    };
    for (int line = 0; line < lines; ++line) {
        double acc[4] = {0, 0, 0, 0};
        auto add = [&](QRgb c, double sign) {
            acc[0] += sign * qRed(c);
            acc[1] += sign * qGreen(c);
            acc[2] += sign * qBlue(c);
            acc[3] += sign * qAlpha(c);
        };
        // Fills the window around pixel 0, repeating the edge pixel. With r = 1 and a row 10, 20,
        // 30 the sum starts as 10 + 10 + 20 = 40 and writes 13.
        for (int i = -r; i <= r; ++i) add(*at(src, line, std::clamp(i, 0, len - 1)), 1);
        for (int i = 0; i < len; ++i) {
            QRgb* out = horizontal ? reinterpret_cast<QRgb*>(dst.scanLine(line)) + i
                                   : reinterpret_cast<QRgb*>(dst.scanLine(i)) + line;
            *out = qRgba(static_cast<int>(acc[0] * scale + 0.5), static_cast<int>(acc[1] * scale + 0.5),
                         static_cast<int>(acc[2] * scale + 0.5), static_cast<int>(acc[3] * scale + 0.5));
            // Slides the window by one pixel, so the cost per pixel does not grow with r. In the
            // row above the sum goes 40, 60, 80, which writes 13, 20, 27.
            add(*at(src, line, std::min(i + r + 1, len - 1)), 1);
            add(*at(src, line, std::max(i - r, 0)), -1);
        }
    }
}

}  // namespace

QImage gaussianBlurred(const QImage& image, double sigma) {
    if (image.isNull() || sigma <= 0) return image;
    // boxPass reads pixels as 32-bit QRgb, and premultiplied colour keeps transparent pixels from
    // tinting their neighbours.
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    // Each round goes from a to b along rows and back to a along columns, so the result is in a
    // after any number of boxes.
    for (int box : boxesForGauss(sigma, 3)) {
        const int r = (box - 1) / 2;
        boxPass(a, b, r, true);
        boxPass(b, a, r, false);
    }
    a.setDevicePixelRatio(image.devicePixelRatio());
    return a;
}

void SplashBackdrop::keepSource(const QImage& source) {
    // Set for a null image too, so a missing picture is reported once and not read again.
    loaded_ = true;
    loading_ = false;
    source_ = source;
    if (source_.isNull()) {
        logLine(QStringLiteral("SPLASH PICTURE MISSING: ") + asset_);
        return;
    }
    // Lets another SplashBackdrop with the same asset skip the decoding, for as long as the cache
    // keeps the entry.
    QPixmapCache::insert(asset_, QPixmap::fromImage(source_));
}

// Reads on the calling thread. If a worker is still busy, this sets loaded_ and the worker's
// result is dropped when it arrives.
void SplashBackdrop::load() {
    if (loaded_) return;
    QPixmap cached;
    if (QPixmapCache::find(asset_, &cached)) {
        loaded_ = true;
        loading_ = false;
        source_ = cached.toImage();
        return;
    }
    QImage source;
    source.load(asset_);
    keepSource(source);
}

void SplashBackdrop::loadInBackground(QSize size, qreal dpr, QObject* context, std::function<void()> ready) {
    // A repeated call returns without running its `ready`.
    if (loaded_ || loading_) return;
    loading_ = true;
    struct Prepared {
        QImage source;
        QImage cover;
    };
    QPointer<QObject> guard(context);
    // The worker gets copies of the path, size and ratio and never touches this object. The
    // continuation does use `this`, so the context must not outlive the backdrop.
    QtConcurrent::run([asset = asset_, size, dpr] {
        Prepared out;
        out.source.load(asset);
        if (!out.source.isNull() && !size.isEmpty()) out.cover = coverImage(out.source, size, dpr);
        return out;
    }).then(context, [this, guard, size, dpr, ready = std::move(ready)](const Prepared& prepared) {
        if (!guard || loaded_) return;
        keepSource(prepared.source);
        if (!prepared.cover.isNull()) {
            // Recorded under the same keys coverFor compares, so the first paint at this size
            // finds the cover finished.
            cachedSize_ = size;
            cachedDpr_ = dpr;
            cover_ = QPixmap::fromImage(prepared.cover);
        }
        if (ready) ready();
    });
}

bool SplashBackdrop::hasPicture() {
    load();
    return !source_.isNull();
}

QImage SplashBackdrop::coverImage(const QImage& source, QSize size, qreal dpr) {
    if (source.isNull() || size.isEmpty()) return {};
    // Blur at a quarter of the size with a quarter of the sigma, then scale up:
    // the same softness for a sixteenth of the work.
    constexpr int kDown = 4;
    const QSize device = size * dpr;
    // Rounds up, so a small page never becomes zero pixels wide: 1201 gives 301.
    const QSize small((device.width() + kDown - 1) / kDown, (device.height() + kDown - 1) / kDown);
    // Fills the small size on both sides, then cuts the overflow evenly. A 1200x600 page at ratio
    // 1.5 is 1800x900 device pixels and 450x225 small; a square source becomes 450x450 and loses
    // 112 rows at the top. The sigma there is 8 * 1.5 / 4 = 3.
    const QImage covered = source.scaled(small, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped = covered.copy((covered.width() - small.width()) / 2, (covered.height() - small.height()) / 2,
                                        small.width(), small.height());
    const QImage blurred = gaussianBlurred(cropped, kBlurSigma * dpr / kDown);
    QImage out = blurred.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(dpr);
    return out;
}

const QPixmap& SplashBackdrop::coverFor(QSize size, qreal dpr) {
    load();
    if (source_.isNull() || size.isEmpty()) {
        cover_ = QPixmap();
        return cover_;
    }
    // A new size or ratio blurs again on the calling thread. The returned reference is to the
    // member, so the next call may change what it shows.
    if (size == cachedSize_ && dpr == cachedDpr_ && !cover_.isNull()) return cover_;
    cachedSize_ = size;
    cachedDpr_ = dpr;
    cover_ = QPixmap::fromImage(coverImage(source_, size, dpr));
    return cover_;
}
