#include "features/player/media/VideoFrameRenderer.h"

#include "core/Log.h"
#include "features/player/media/MediaRenderSource.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QThread>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

VideoFrameRenderer* VideoFrameRenderer::start(std::shared_ptr<MediaRenderSource> source) {
    auto* renderer = new VideoFrameRenderer(std::move(source));
    // The surface belongs to the window's thread; the context is made and used on the renderer's.
    renderer->surface_ = new QOffscreenSurface;
    renderer->surface_->setFormat(QSurfaceFormat::defaultFormat());
    renderer->surface_->create();
    if (QOpenGLContext::supportsThreadedOpenGL()) {
        renderer->thread_ = new QThread;
        renderer->thread_->setObjectName(QStringLiteral("VideoRender"));
        renderer->moveToThread(renderer->thread_);
        renderer->thread_->start();
    }
    QMetaObject::invokeMethod(renderer, &VideoFrameRenderer::initialize, Qt::QueuedConnection);
    return renderer;
}

VideoFrameRenderer::VideoFrameRenderer(std::shared_ptr<MediaRenderSource> source) : source_(std::move(source)) {}

VideoFrameRenderer::~VideoFrameRenderer() {
    // Back on the window's thread, with every OpenGL resource already freed on the renderer's.
    delete surface_;
}

void VideoFrameRenderer::initialize() {
    if (stopped_ || !source_) return;
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(surface_->format());
    if (!context_->create() || !context_->makeCurrent(surface_)) {
        logLine(QStringLiteral("Player render error: no OpenGL context for the video"));
        context_.reset();
        return;
    }
    source_->setUpdateCallback([this] {
        // Any engine thread; the source stops calling before shutDown() goes on. One queued check at a time.
        if (!updateQueued_.exchange(true))
            QMetaObject::invokeMethod(this, &VideoFrameRenderer::onUpdate, Qt::QueuedConnection);
    });
    ready_ = source_->initialize([](const char* name) -> void* {
        QOpenGLContext* ctx = QOpenGLContext::currentContext();
        return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
    });
}

void VideoFrameRenderer::setTargetSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == target_) return;
        target_ = size;
    }
    // The picture is drawn again at the new size, also while paused.
    resized_ = true;
    if (!updateQueued_.exchange(true))
        QMetaObject::invokeMethod(this, &VideoFrameRenderer::onUpdate, Qt::QueuedConnection);
}

QImage VideoFrameRenderer::takeFrame(quint64* serial) {
    std::lock_guard lock(mutex_);
    notified_ = false;
    if (serial) *serial = latestSerial_;
    return latest_;
}

void VideoFrameRenderer::onUpdate() {
    updateQueued_ = false;
    if (!ready_ || stopped_) return;
    // The engine calls back for more than frames (its own redraw requests among them): a picture is
    // drawn only when there is a new one, or the size changed.
    const bool newFrame = source_->hasNewFrame();
    if (newFrame || resized_.exchange(false)) renderFrame();
}

QImage& VideoFrameRenderer::freeImage(QSize size) {
    for (QImage& image : pool_)
        if (image.size() == size && image.isDetached()) return image;
    for (QImage& image : pool_)
        if (image.isNull() || image.isDetached()) return image = QImage(size, QImage::Format_RGB32);
    // Every image is held (the window is slow to take them): the first is replaced.
    return pool_[0] = QImage(size, QImage::Format_RGB32);
}

void VideoFrameRenderer::renderFrame() {
    QSize size;
    {
        std::lock_guard lock(mutex_);
        size = target_;
    }
    if (size.isEmpty()) return;
    if (!fbo_ || fbo_->size() != size) fbo_ = std::make_unique<QOpenGLFramebufferObject>(size);
    source_->render(fbo_->handle(), size.width(), size.height());
    QImage& image = freeImage(size);
    QOpenGLFunctions* gl = context_->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo_->handle());
    // Four bytes a pixel keep every row aligned; blue-green-red-alpha is the image's own order.
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    {
        std::lock_guard lock(mutex_);
        latest_ = image;
        ++latestSerial_;
    }
    ++rendered_;
    if (!notified_.exchange(true)) Q_EMIT frameReady();
}

void VideoFrameRenderer::stop() {
    QMetaObject::invokeMethod(this, &VideoFrameRenderer::shutDown, Qt::QueuedConnection);
}

void VideoFrameRenderer::shutDown() {
    stopped_ = true;
    if (context_ && context_->makeCurrent(surface_)) {
        fbo_.reset();
        if (source_) source_->release();  // no update callback runs after this
        context_->doneCurrent();
    } else if (source_) {
        source_->setUpdateCallback(nullptr);
    }
    context_.reset();
    source_.reset();
    {
        std::lock_guard lock(mutex_);
        latest_ = QImage();
    }
    for (QImage& image : pool_) image = QImage();
    if (!thread_) return deleteLater();
    // Handed back to the window's thread to be deleted there, with the surface; the thread ends.
    QThread* thread = thread_;
    moveToThread(QCoreApplication::instance()->thread());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
    thread->quit();
}
