#include "features/player/media/VideoFrameRenderer.h"

#include "core/Log.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/HeadlessGlContext.h"
#include "features/player/media/MediaRenderSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

#include <cstdlib>
#include <type_traits>

#include <GL/gl.h>

namespace player {

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_FRAMEBUFFER
#define GL_FRAMEBUFFER 0x8D40
#define GL_RENDERBUFFER 0x8D41
#define GL_COLOR_ATTACHMENT0 0x8CE0
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#endif
#ifndef GL_PACK_ROW_LENGTH
#define GL_PACK_ROW_LENGTH 0x0D02
#endif
#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif

// The few OpenGL calls the renderer makes itself, from whichever context it draws with.
struct VideoFrameRenderer::Gl {
    using GenFn = void (*)(GLsizei, GLuint*);
    using DeleteFn = void (*)(GLsizei, const GLuint*);
    using BindFn = void (*)(GLenum, GLuint);
    GenFn genFramebuffers = nullptr;
    DeleteFn deleteFramebuffers = nullptr;
    BindFn bindFramebuffer = nullptr;
    GenFn genRenderbuffers = nullptr;
    DeleteFn deleteRenderbuffers = nullptr;
    BindFn bindRenderbuffer = nullptr;
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum) = nullptr;
    void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    void (*pixelStorei)(GLenum, GLint) = nullptr;

    bool resolve(const MediaRenderSource::GetProcAddress& get) {
        auto load = [&](auto& fn, const char* name) { fn = reinterpret_cast<std::decay_t<decltype(fn)>>(get(name)); };
        load(genFramebuffers, "glGenFramebuffers");
        load(deleteFramebuffers, "glDeleteFramebuffers");
        load(bindFramebuffer, "glBindFramebuffer");
        load(genRenderbuffers, "glGenRenderbuffers");
        load(deleteRenderbuffers, "glDeleteRenderbuffers");
        load(bindRenderbuffer, "glBindRenderbuffer");
        load(renderbufferStorage, "glRenderbufferStorage");
        load(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        load(checkFramebufferStatus, "glCheckFramebufferStatus");
        load(readPixels, "glReadPixels");
        load(pixelStorei, "glPixelStorei");
        return pixelStorei && genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
            deleteRenderbuffers && bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer &&
            checkFramebufferStatus && readPixels;
    }
};

VideoRenderChoice& videoRenderChoice() {
    static VideoRenderChoice choice;
    return choice;
}

VideoDrawClock& videoDrawClock() {
    static VideoDrawClock clock;
    return clock;
}

namespace {

// The way this machine draws: where its only OpenGL is itself drawn on the processor, the engine draws
// straight into memory.
VideoRenderChoice::Way renderWay() {
    const VideoRenderChoice::Way way = videoRenderChoice().way;
    if (way != VideoRenderChoice::Way::byMachine) return way;
    return HeadlessGlContext::drawsOnProcessor() ? VideoRenderChoice::Way::inMemory : VideoRenderChoice::Way::openGl;
}

}  // namespace

// Rows and the first pixel on 64 bytes, as the engine's own drawing into memory wants them.
QImage VideoFrameRenderer::drawableImage(QSize size) {
    if (size.isEmpty()) return {};
    const qsizetype stride = (qsizetype(size.width()) * 4 + 63) / 64 * 64;
    void* pixels = std::aligned_alloc(64, std::size_t(stride * size.height()));
    if (!pixels) return {};
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32, std::free,
                  pixels);
}

VideoFrameRenderer* VideoFrameRenderer::start(std::shared_ptr<MediaRenderSource> source) {
    auto* renderer = new VideoFrameRenderer(std::move(source));
    const VideoRenderChoice::Way way = renderWay();
    renderer->inMemory_ = way == VideoRenderChoice::Way::inMemory || way == VideoRenderChoice::Way::inMemoryAhead;
    renderer->onRequest_ = way == VideoRenderChoice::Way::inMemory;
    renderer->ahead_ = way == VideoRenderChoice::Way::inMemoryAhead;
    renderer->aheadAfterMs_ = playerTimings().videoDrawAheadAfterMs;
    // Drawn by the window as it paints, the window's thread hears of new frames itself: no hop through
    // the renderer's thread between the engine's call and the window's paint.
    if (renderer->onRequest_) renderer->windowSide_ = new QObject;
    if (!renderer->inMemory_ && !HeadlessGlContext::supported()) {
        // A context on the window system's connection draws on a surface of the window's thread.
        renderer->surface_ = new QOffscreenSurface;
        renderer->surface_->setFormat(QSurfaceFormat::defaultFormat());
        renderer->surface_->create();
    }
    if (renderer->surface_ == nullptr || QOpenGLContext::supportsThreadedOpenGL()) {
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
    delete windowSide_;  // and with it any new-frame call still queued
}

void VideoFrameRenderer::initialize() {
    if (stopped_ || !source_) return;
    if (inMemory_) {
        source_->setUpdateCallback([this] {
            if (updateQueued_.exchange(true)) return;
            if (ahead_)
                QMetaObject::invokeMethod(this, &VideoFrameRenderer::onUpdate, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(
                    windowSide_, [this] { onUpdateInMemory(); }, Qt::QueuedConnection);
        });
        ready_ = source_->initializeInMemory();
        drawable_ = ready_ && onRequest_;
        return;
    }
    MediaRenderSource::GetProcAddress procAddress;
    if (!surface_) {
        headless_ = HeadlessGlContext::create();
        procAddress = &HeadlessGlContext::procAddress;
    } else {
        context_ = std::make_unique<QOpenGLContext>();
        context_->setFormat(surface_->format());
        if (!context_->create() || !context_->makeCurrent(surface_)) context_.reset();
        procAddress = [](const char* name) -> void* {
            QOpenGLContext* ctx = QOpenGLContext::currentContext();
            return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
        };
    }
    gl_ = std::make_unique<Gl>();
    if ((!headless_ && !context_) || !gl_->resolve(procAddress)) {
        logLine(QStringLiteral("Player render error: no OpenGL context for the video"));
        return;
    }
    source_->setUpdateCallback([this] {
        // Any engine thread; the source stops calling before shutDown() goes on. One queued check at a time.
        if (!updateQueued_.exchange(true))
            QMetaObject::invokeMethod(this, &VideoFrameRenderer::onUpdate, Qt::QueuedConnection);
    });
    ready_ = source_->initialize(procAddress);
}

bool VideoFrameRenderer::makeCurrent() {
    if (headless_) return headless_->makeCurrent();
    return context_ && context_->makeCurrent(surface_);
}

void VideoFrameRenderer::setTargetSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == target_) return;
        target_ = size;
    }
    if (inMemory_ && !ahead_) return;  // the window draws at its own size when it paints
    // The picture is drawn again at the new size, also while paused.
    resized_ = true;
    queueUpdate();
}

void VideoFrameRenderer::queueUpdate() {
    if (!updateQueued_.exchange(true))
        QMetaObject::invokeMethod(this, &VideoFrameRenderer::onUpdate, Qt::QueuedConnection);
}

// On the window's thread, from a drawing that held it too long: the current frame is drawn ahead at once
// (the window draws in place until that picture is there), and every frame after it.
void VideoFrameRenderer::drawAheadFromNowOn() {
    if (ahead_.exchange(true)) return;
    resized_ = true;
    queueUpdate();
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
    // In memory the window may still be drawing in place until the first picture drawn ahead is there:
    // the engine is asked one call at a time.
    std::unique_lock engine(drawMutex_, std::defer_lock);
    if (inMemory_) engine.lock();
    // The engine calls back for more than frames (its own redraw requests among them): a picture is
    // drawn only when there is a new one, or the size changed.
    // A new size is taken with a new frame too, or the next call back would draw the same picture again.
    const bool resized = resized_.exchange(false);
    if (source_->hasNewFrame() || resized) renderFrame();
}

void VideoFrameRenderer::onUpdateInMemory() {
    if (ahead_) {
        // Queued before frames were drawn ahead: the renderer's thread asks the engine now.
        QMetaObject::invokeMethod(this, &VideoFrameRenderer::onUpdate, Qt::QueuedConnection);
        return;
    }
    updateQueued_ = false;
    // The window's thread is the only one drawing; the lock is held elsewhere only while the engine's
    // drawing closes, which the window's thread does not wait for.
    std::unique_lock lock(drawMutex_, std::try_to_lock);
    if (!lock.owns_lock() || !drawable_) return;
    const bool fresh = source_->hasNewFrame();
    lock.unlock();
    if (fresh) announce(nullptr);
}

bool VideoFrameRenderer::draw(void* pixels, QSize size, qsizetype stride) {
    std::lock_guard lock(drawMutex_);
    if (!drawable_ || size.isEmpty() || !pixels) return false;
    const std::function<qint64()>& clock = videoDrawClock().nowMs;
    QElapsedTimer held;
    held.start();
    const qint64 startedMs = clock ? clock() : 0;
    source_->renderInMemory(pixels, size.width(), size.height(), std::size_t(stride));
    const qint64 heldMs = clock ? clock() - startedMs : held.elapsed();
    ++rendered_;
    // The first drawing at a size sets the engine's scalers up, and takes long on any machine.
    const bool setUp = size != lastDrawnSize_;
    lastDrawnSize_ = size;
    if (!setUp && heldMs > aheadAfterMs_) drawAheadFromNowOn();
    return true;
}

QImage& VideoFrameRenderer::freeImage(QSize size) {
    for (QImage& image : pool_)
        if (image.size() == size && image.isDetached()) return image;
    for (QImage& image : pool_)
        if (image.isNull() || image.isDetached()) return image = drawableImage(size);
    // Every image is held (the window is slow to take them): the first is replaced.
    return pool_[0] = drawableImage(size);
}

bool VideoFrameRenderer::ensureFramebuffer(QSize size) {
    if (fbo_ && fboSize_ == size) return true;
    freeFramebuffer();
    gl_->genFramebuffers(1, &fbo_);
    gl_->genRenderbuffers(1, &colour_);
    gl_->bindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl_->renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    fboSize_ = size;
    if (gl_->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    logLine(QStringLiteral("Player render error: the video framebuffer is incomplete"));
    freeFramebuffer();
    return false;
}

void VideoFrameRenderer::freeFramebuffer() {
    if (fbo_) gl_->deleteFramebuffers(1, &fbo_);
    if (colour_) gl_->deleteRenderbuffers(1, &colour_);
    fbo_ = colour_ = 0;
    fboSize_ = QSize();
}

void VideoFrameRenderer::renderFrame() {
    QSize size;
    {
        std::lock_guard lock(mutex_);
        size = target_;
    }
    if (size.isEmpty()) return;
    if (inMemory_) {
        // Into a picture no one else holds: the window keeps copying the one it has meanwhile.
        QImage& image = freeImage(size);
        if (image.isNull()) return;
        source_->renderInMemory(image.bits(), size.width(), size.height(), std::size_t(image.bytesPerLine()));
        aheadShown_ = true;
        return publish(image);
    }
    if (!ensureFramebuffer(size)) return;
    source_->render(fbo_, size.width(), size.height());
    QImage& image = freeImage(size);
    if (image.isNull()) return;
    gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows of whole pixels: the pack alignment of four bytes holds for any stride of whole pixels.
    gl_->pixelStorei(GL_PACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
    // Blue-green-red-alpha is the image's own order.
    gl_->readPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    publish(image);
}

void VideoFrameRenderer::publish(const QImage& image) {
    ++rendered_;
    announce(&image);
}

void VideoFrameRenderer::announce(const QImage* image) {
    {
        std::lock_guard lock(mutex_);
        if (image) latest_ = *image;
        ++latestSerial_;
    }
    if (!notified_.exchange(true)) Q_EMIT frameReady();
}

void VideoFrameRenderer::stop() {
    QMetaObject::invokeMethod(this, &VideoFrameRenderer::shutDown, Qt::QueuedConnection);
}

void VideoFrameRenderer::shutDown() {
    stopped_ = true;
    if (inMemory_ && source_) {
        drawable_ = false;  // the window draws no more
        std::lock_guard lock(drawMutex_);
        source_->release();
    } else if ((headless_ || context_) && makeCurrent()) {
        if (gl_) freeFramebuffer();
        if (source_) source_->release();  // no update callback runs after this
        if (context_) context_->doneCurrent();
    } else if (source_) {
        source_->setUpdateCallback(nullptr);
    }
    headless_.reset();  // ends the driver's display, and its threads with it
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
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return thread->quit();  // the program is ending: nothing is left to delete us on
    moveToThread(app->thread());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    deleteLater();
    thread->quit();
}

}  // namespace player
