#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// A Gaussian blur of an image (sigma in pixels, both directions), edges clamped.
QImage gaussianBlurred(const QImage& image, double sigma);

// The splash's background picture scaled to cover a page and blurred, kept
// for the last page size asked for.
class SplashBackdrop {
public:
    static inline const QString kPictureAsset = QStringLiteral(":/assets/launchericon/splashkavoro.png");
    static constexpr double kBlurSigma = 8.0;

    explicit SplashBackdrop(QString asset = kPictureAsset) : asset_(std::move(asset)) {}

    // The blurred picture covering `size` (device pixels given by `dpr`); null
    // when the picture is missing.
    const QPixmap& coverFor(QSize size, qreal dpr);
    bool hasPicture();

private:
    void load();

    QString asset_;
    bool loaded_ = false;
    QImage source_;
    QSize cachedSize_;
    qreal cachedDpr_ = 0;
    QPixmap cover_;
};
