#include "features/player/media/VideoOutputWidget.h"

#include "features/player/media/VideoFrameRenderer.h"
#include "ui/foundation/Theme.h"

#include <QPainter>
#include <QPaintEvent>

namespace player {

VideoOutputWidget::VideoOutputWidget(std::shared_ptr<MediaRenderSource> source, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the page's gestures lie above
    // Every pixel is painted: nothing below is drawn again for a new picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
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

void VideoOutputWidget::takeFrame() {
    quint64 serial = 0;
    QImage frame = renderer_->takeFrame(&serial);
    if (frame.isNull() || serial == frameSerial_) return;
    frame_ = std::move(frame);
    frameSerial_ = serial;
    update();
}

void VideoOutputWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (frame_.isNull()) {
        p.fillRect(e->rect(), theme::color(theme::kShade));
        return;
    }
    // At one device pixel a logical one, a picture of the widget's size is a plain copy of the exposed part;
    // otherwise (scaled screens, a picture from before a resize) it is scaled into place.
    if (devicePixelRatioF() == 1.0 && frame_.size() == size())
        p.drawImage(e->rect().topLeft(), frame_, e->rect());
    else
        p.drawImage(QRectF(rect()), frame_);
    if (drawnSerial_ != frameSerial_) {
        drawnSerial_ = frameSerial_;
        ++framesDrawn_;
        Q_EMIT frameDrawn();
    }
}

}  // namespace player
