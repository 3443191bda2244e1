#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <QImage>
#include <QObject>
#include <QSize>

class MediaRenderSource;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QThread;

// Draws an engine's frames with OpenGL on a thread of its own into an offscreen framebuffer and hands
// each new picture over as an image. The window's thread never waits for a frame to be drawn, and the
// window stays a plain raster window: it is never switched to OpenGL composition (which recreates its
// native window and keeps a composition context for the rest of the run). Where the platform cannot
// draw with OpenGL off the window's thread, the same steps run on it.
//
// Made with start() on the window's thread; stop() ends it without waiting: the renderer frees its
// OpenGL resources on its own thread, then the thread and the renderer go.
class VideoFrameRenderer : public QObject {
    Q_OBJECT
public:
    static VideoFrameRenderer* start(std::shared_ptr<MediaRenderSource> source);
    void stop();

    // The size to draw at, in device pixels (any thread).
    void setTargetSize(QSize size);
    // The latest picture and its number (any thread); a null image until the first.
    QImage takeFrame(quint64* serial);
    quint64 framesRendered() const { return rendered_.load(); }
    bool onOwnThread() const { return thread_ != nullptr; }

Q_SIGNALS:
    // A new picture waits in takeFrame(); sent once until it is taken.
    void frameReady();

private:
    explicit VideoFrameRenderer(std::shared_ptr<MediaRenderSource> source);
    ~VideoFrameRenderer() override;

    void initialize();
    void shutDown();
    void onUpdate();
    void renderFrame();
    QImage& freeImage(QSize size);

    std::shared_ptr<MediaRenderSource> source_;
    QThread* thread_ = nullptr;
    QOffscreenSurface* surface_ = nullptr;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    bool ready_ = false;
    bool stopped_ = false;
    std::atomic<bool> updateQueued_{false};
    std::atomic<bool> resized_{false};
    std::atomic<bool> notified_{false};
    std::atomic<quint64> rendered_{0};
    // Three images: one shown, one waiting, one being filled; an image is filled only while no one
    // else holds it.
    QImage pool_[3];

    mutable std::mutex mutex_;
    QSize target_;
    QImage latest_;
    quint64 latestSerial_ = 0;
};
