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
        // Any thread; the source stops calling before the widget goes.
        QMetaObject::invokeMethod(self.data(), qOverload<>(&QWidget::update), Qt::QueuedConnection);
    });
    initialized_ = source_->initialize([](const char* name) -> void* {
        QOpenGLContext* ctx = QOpenGLContext::currentContext();
        return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
    });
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
