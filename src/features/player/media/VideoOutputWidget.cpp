#include "features/player/media/VideoOutputWidget.h"

#include "features/player/media/MediaRenderSource.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>

VideoOutputWidget::VideoOutputWidget(std::shared_ptr<MediaRenderSource> source, QWidget* parent)
    : QOpenGLWidget(parent), source_(std::move(source)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the page's gestures lie above
    setFocusPolicy(Qt::NoFocus);
}

VideoOutputWidget::~VideoOutputWidget() {
    if (initialized_) {
        makeCurrent();
        releaseSource();
        doneCurrent();
    }
    source_.reset();
}

void VideoOutputWidget::releaseSource() {
    if (source_) source_->release();
    initialized_ = false;
}

void VideoOutputWidget::initializeGL() {
    if (!source_) return;
    // The context can be recreated (the widget moves to another window): free the
    // renderer with the old one current.
    if (watchedContext_ != context()) {
        watchedContext_ = context();
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
            makeCurrent();
            releaseSource();
            doneCurrent();
        });
    }
    QPointer<VideoOutputWidget> self(this);
    source_->setUpdateCallback([self] {
        // Any thread; the source stops calling before the widget goes. One queued check at a time.
        VideoOutputWidget* w = self.data();
        if (!w || w->checkQueued_.exchange(true)) return;
        QMetaObject::invokeMethod(w, &VideoOutputWidget::checkForFrame, Qt::QueuedConnection);
    });
    initialized_ = source_->initialize([](const char* name) -> void* {
        QOpenGLContext* ctx = QOpenGLContext::currentContext();
        return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
    });
}

void VideoOutputWidget::checkForFrame() {
    checkQueued_ = false;
    // The engine calls back for more than frames (its own redraw requests among them): the window is
    // composed again only when there is a new picture.
    if (initialized_ && source_ && source_->hasNewFrame()) update();
}

void VideoOutputWidget::paintGL() {
    if (!initialized_ || !source_) {
        if (QOpenGLContext* ctx = QOpenGLContext::currentContext()) {
            ctx->functions()->glClearColor(0, 0, 0, 1);
            ctx->functions()->glClear(GL_COLOR_BUFFER_BIT);
        }
        return;
    }
    const qreal dpr = devicePixelRatioF();
    source_->render(defaultFramebufferObject(), int(width() * dpr), int(height() * dpr));
    ++framesDrawn_;
    Q_EMIT frameDrawn();
}
