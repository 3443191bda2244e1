#pragma once

#include <functional>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QObject;

// A Gaussian blur of an image (sigma in pixels, both directions), edges clamped.
QImage gaussianBlurred(const QImage& image, double sigma);

// The splash's background picture scaled to cover a page and blurred, kept
// for the last page size asked for. The picture can be read and blurred on a
// worker thread (loadInBackground), so that the page's first frame waits for
// neither; until it is there the page shows without it.
class SplashBackdrop {
public:
    static inline const QString kPictureAsset = QStringLiteral(":/assets/launchericon/splashkavoro.png");
    static constexpr double kBlurSigma = 8.0;

    explicit SplashBackdrop(QString asset = kPictureAsset) : asset_(std::move(asset)) {}

    // The blurred picture covering `size` (device pixels given by `dpr`); null
    // when the picture is missing.
    const QPixmap& coverFor(QSize size, qreal dpr);
    bool hasPicture();

    // Reads the picture and blurs it for `size` on a worker thread, then keeps
    // both (the picture also in the pixmap cache) and runs `ready`, on the
    // context's thread and only while the context lives. Once only.
    void loadInBackground(QSize size, qreal dpr, QObject* context, std::function<void()> ready);
    bool loaded() const { return loaded_; }
    bool loading() const { return loading_; }

    // The blurred cover of `size` device-independent pixels at `dpr` (any thread).
    static QImage coverImage(const QImage& source, QSize size, qreal dpr);

private:
    void load();
    void keepSource(const QImage& source);

    QString asset_;
    bool loaded_ = false;
    bool loading_ = false;
    QImage source_;
    QSize cachedSize_;
    qreal cachedDpr_ = 0;
    QPixmap cover_;
};
