#include "features/player/media/VideoOutputWidget.h"

#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "ui/foundation/Theme.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPaintEvent>
#include <QWindow>

namespace player {

VideoOutputWidget::VideoOutputWidget(std::shared_ptr<MediaRenderSource> source, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the page's gestures lie above
    // Every pixel is painted: nothing below is drawn again for a new picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    pictureRelease_.setSingleShot(true);
    pictureRelease_.setInterval(playerTimings().videoPictureReleaseMs);
    connect(&pictureRelease_, &QTimer::timeout, this, &VideoOutputWidget::releasePicture);
    if (!source) return;
    renderer_ = VideoFrameRenderer::start(std::move(source));
    connect(renderer_, &VideoFrameRenderer::frameReady, this, &VideoOutputWidget::takeFrame);
}

VideoOutputWidget::~VideoOutputWidget() {
    if (renderer_) renderer_->stop();
}

quint64 VideoOutputWidget::framesRendered() const { return renderer_ ? renderer_->framesRendered() : 0; }

void VideoOutputWidget::resizeEvent(QResizeEvent*) {
    if (renderer_) renderer_->setTargetSize(size() * devicePixelRatioF());
}

void VideoOutputWidget::hideEvent(QHideEvent*) { releasePicture(); }

void VideoOutputWidget::releasePicture() {
    // Drawn with OpenGL, the picture is the frame itself, taken again only with the next one.
    if (!renderer_ || !renderer_->drawsOnRequest()) return;
    pictureRelease_.stop();
    frame_ = QImage();
    pictureSerial_ = 0;
}

void VideoOutputWidget::takeFrame() {
    quint64 serial = 0;
    QImage frame = renderer_->takeFrame(&serial);
    if (serial == frameSerial_) return;
    if (!renderer_->drawsOnRequest()) {
        if (frame.isNull()) return;
        frame_ = std::move(frame);
    }
    frameSerial_ = serial;
    update();
}

void VideoOutputWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const bool onRequest = renderer_ && renderer_->drawsOnRequest();
    if (onRequest && frameSerial_ > 0) {
        if (drawInPlace(p, e->region())) {
            ++framesInPlace_;
            if (pictureSerial_ != frameSerial_) releasePicture();  // stale now; a partial paint draws again
        } else {
            drawOwnPicture(p);
        }
    } else if (!onRequest && !frame_.isNull()) {
        // At one device pixel a logical one, a picture of the widget's size is a plain copy of the exposed
        // part; otherwise (scaled screens, a picture from before a resize) it is scaled into place.
        if (devicePixelRatioF() == 1.0 && frame_.size() == size())
            p.drawImage(e->rect().topLeft(), frame_, e->rect());
        else
            p.drawImage(QRectF(rect()), frame_);
    } else {
        p.fillRect(e->rect(), theme::color(theme::kShade));
        return;
    }
    if (drawnSerial_ != frameSerial_) {
        drawnSerial_ = frameSerial_;
        ++framesDrawn_;
        Q_EMIT frameDrawn();
    }
}

// The engine writes whole rows (it may write past a row's end up to the next row), so the frame goes
// straight into the window's pixels only where the widget spans the window's width and the whole widget
// is painted now: whatever lies above the video in those rows is painted after it in the same pass.
bool VideoOutputWidget::drawInPlace(QPainter& p, const QRegion& exposed) {
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !(QRegion(rect()) - exposed).isEmpty()) return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return false;
    const auto* image = static_cast<const QImage*>(device);
    // Blue, green, red and a fourth byte in memory: the window's own order, so no conversion. The engine
    // leaves the fourth byte empty, which only a window without an alpha channel ignores.
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) return false;
    if (const QWindow* shown = window()->windowHandle(); !shown || shown->format().hasAlpha()) return false;
    const QTransform toDevice = p.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) return false;
    const QRect target = toDevice.mapRect(QRectF(rect())).toAlignedRect();
    if (target.isEmpty() || target.left() != 0 || target.width() != image->width() || target.top() < 0 ||
        target.bottom() >= image->height())
        return false;
    // The painter writes into the same pixels: no copy of the image is made to write into them.
    auto* rows = const_cast<uchar*>(image->constScanLine(target.top()));
    return renderer_->draw(rows, target.size(), image->bytesPerLine());
}

void VideoOutputWidget::drawOwnPicture(QPainter& p) {
    const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (frame_.size() != device) {
        frame_ = VideoFrameRenderer::drawableImage(device);
        pictureSerial_ = 0;
    }
    if (pictureSerial_ != frameSerial_ && !frame_.isNull()) {
        if (!renderer_->draw(frame_.bits(), device, frame_.bytesPerLine())) frame_.fill(theme::color(theme::kShade));
        pictureSerial_ = frameSerial_;
    }
    if (frame_.isNull()) {
        p.fillRect(rect(), theme::color(theme::kShade));
        return;
    }
    frame_.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(QPointF(0, 0), frame_);
    pictureRelease_.start();
}

}  // namespace player
