#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <QImage>
#include <QObject>
#include <QSize>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace player {

class HeadlessGlContext;
class MediaRenderSource;

// How the video is drawn: chosen by the machine, or fixed (tests take each way).
// In memory, the engine draws each frame when the window paints, straight into its pixels, until one such
// drawing holds the window too long, and then ahead (inMemory); or ahead from the start (inMemoryAhead): on
// the renderer's thread into a picture the window then copies.
struct VideoRenderChoice {
    enum class Way { byMachine, openGl, inMemory, inMemoryAhead };
    Way way = Way::byMachine;
};
VideoRenderChoice& videoRenderChoice();

// The clock that times how long one drawing held the window: the steady clock unless a test gives its own.
struct VideoDrawClock {
    std::function<qint64()> nowMs;
};
VideoDrawClock& videoDrawClock();

// Draws an engine's frames with OpenGL on a thread of its own into an offscreen framebuffer and hands
// each new picture over as an image; or, where the engine draws into memory, has the window draw each
// frame when it paints (draw()), straight into the memory the window puts on screen. The window's thread never waits
// for a frame to be drawn, and the window stays a plain raster window: it is never switched to OpenGL composition
// (which recreates its native window and keeps a composition context for the rest of the run). The context is a
// headless one of the renderer's own where the machine offers it (its driver goes when the player closes), else one on
// the window system's connection; where the platform cannot draw with OpenGL off the window's thread, the same steps
// run on it. Where the machine's only OpenGL is itself drawn on the processor, the engine draws straight into memory
// instead: the same pictures for a fraction of the work, and no driver loaded at all. Drawn into memory, each frame is
// drawn when the window paints, straight into its own pixels (no copy of ours; the renderer's thread then only opens
// and closes the engine's drawing), until a drawing holds the window's thread longer than
// PlayerTimings::videoDrawAheadAfterMs (the engine's scalers slow on a loaded machine); from then on each frame is
// drawn on the renderer's thread into a picture no one else holds and handed over as with OpenGL, so that the window's
// paint is one copy and never waits on the engine.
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
    // The latest picture and its number (any thread); a null image until the first, and always when the
    // window draws the frames itself (drawsOnRequest()), the number then that of the newest frame.
    QImage takeFrame(quint64* serial);
    quint64 framesRendered() const { return rendered_.load(); }
    bool onOwnThread() const { return thread_ != nullptr; }

    // The engine draws into memory when the window paints: the window draws each frame with draw().
    // Turns false once frames are drawn ahead of the paint, with the first picture drawn so.
    bool drawsOnRequest() const { return onRequest_ && !aheadShown_; }
    // Whether frames are drawn on the renderer's thread ahead of the paint (in memory).
    bool drawsAhead() const { return inMemory_ && ahead_; }
    // Draws the newest frame into `pixels` (four bytes a pixel: blue, green, red, unused; rows `stride`
    // bytes apart, 64-byte aligned for the engine's fastest path); false before the engine can draw
    // and after stop(). Any thread, one frame at a time.
    bool draw(void* pixels, QSize size, qsizetype stride);
    // An image of `size` laid out for the engine's fastest drawing (a null image when memory is short).
    static QImage drawableImage(QSize size);

Q_SIGNALS:
    // A new picture waits in takeFrame(); sent once until it is taken.
    void frameReady();

private:
    explicit VideoFrameRenderer(std::shared_ptr<MediaRenderSource> source);
    ~VideoFrameRenderer() override;

    void initialize();
    void shutDown();
    void onUpdate();
    bool makeCurrent();
    void renderFrame();
    void publish(const QImage& image);
    // Counts a new frame (with its picture, drawn with OpenGL) and tells the window once.
    void announce(const QImage* image);
    bool ensureFramebuffer(QSize size);
    void freeFramebuffer();
    QImage& freeImage(QSize size);
    void onUpdateInMemory();  // on the window's thread
    void queueUpdate();
    void drawAheadFromNowOn();

    std::shared_ptr<MediaRenderSource> source_;
    QThread* thread_ = nullptr;
    std::unique_ptr<HeadlessGlContext> headless_;
    QOffscreenSurface* surface_ = nullptr;  // with a context on the window system's connection
    std::unique_ptr<QOpenGLContext> context_;
    struct Gl;
    std::unique_ptr<Gl> gl_;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    QSize fboSize_;
    bool ready_ = false;
    bool inMemory_ = false;
    bool onRequest_ = false;  // in memory, drawn by the window as it paints to begin with
    std::atomic<bool> ahead_{false};  // in memory, drawn on the renderer's thread (from the start or since)
    std::atomic<bool> aheadShown_{false};  // and a picture so drawn was handed over
    int aheadAfterMs_ = 0;
    QSize lastDrawnSize_;  // of the window's last drawing
    bool stopped_ = false;
    std::atomic<bool> updateQueued_{false};
    std::atomic<bool> resized_{false};
    std::atomic<bool> notified_{false};
    std::atomic<quint64> rendered_{0};
    // Three images: one shown, one waiting, one being filled; an image is filled only while no one
    // else holds it (drawn with OpenGL, or into memory ahead of the paint).
    QImage pool_[3];
    // Drawn into memory: the engine's drawing calls, one at a time, from the window's thread and this one;
    // the engine's new frames are heard of on the window's thread, through this object of that thread.
    std::mutex drawMutex_;
    std::atomic<bool> drawable_{false};
    QObject* windowSide_ = nullptr;

    mutable std::mutex mutex_;
    QSize target_;
    QImage latest_;
    quint64 latestSerial_ = 0;
};

}  // namespace player
