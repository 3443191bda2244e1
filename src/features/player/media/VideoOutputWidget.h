#pragma once

#include <memory>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QPainter;

namespace player {

class MediaRenderSource;
class VideoFrameRenderer;

// Shows an engine's frames: a VideoFrameRenderer draws them off the window's thread, and this plain
// widget puts each new picture on screen with one copy into the window (no native window is handed to
// the engine, and the window never switches to OpenGL composition). Where the engine draws into memory
// on the window's paint (a choice), the widget has it draw each frame then, straight into the window's own
// pixels where the video is all that is painted in those rows, else into a picture of its own that is then
// copied.
// Black until the first picture, and when there is no source.
class VideoOutputWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoOutputWidget(std::shared_ptr<MediaRenderSource> source, QWidget* parent = nullptr);
    ~VideoOutputWidget() override;

    // Pictures put on screen so far (tests and the benchmarks look at it).
    int framesDrawn() const { return framesDrawn_; }
    // Pictures the renderer made so far; more than framesDrawn() when the window fell behind.
    quint64 framesRendered() const;
    // Paints that drew the frame straight into the window's pixels so far (no picture of our own between).
    int framesDrawnInPlace() const { return framesInPlace_; }
    // Whether a picture of the widget's own is held (one frame's memory).
    bool holdsPicture() const { return !frame_.isNull(); }
    const VideoFrameRenderer* renderer() const { return renderer_; }

Q_SIGNALS:
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void takeFrame();
    bool drawInPlace(QPainter& p, const QRegion& exposed);
    void drawOwnPicture(QPainter& p);
    void releasePicture();

    VideoFrameRenderer* renderer_ = nullptr;
    // Drawn with OpenGL: the latest picture. Drawn into memory: the frame `pictureSerial_` for paints
    // that cannot draw in place; let go once a frame is drawn in place, unused a while, or hidden.
    QImage frame_;
    QTimer pictureRelease_;
    quint64 frameSerial_ = 0;
    quint64 pictureSerial_ = 0;
    quint64 drawnSerial_ = 0;
    int framesDrawn_ = 0;
    int framesInPlace_ = 0;
};

}  // namespace player
