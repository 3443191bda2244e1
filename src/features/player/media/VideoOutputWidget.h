#pragma once

#include <memory>
#include <QImage>
#include <QWidget>

namespace player {

class MediaRenderSource;
class VideoFrameRenderer;

// Shows an engine's frames: a VideoFrameRenderer draws them off the window's thread, and this plain
// widget puts each new picture on screen with one copy into the window (no native window is handed to
// the engine, and the window never switches to OpenGL composition). Black until the first picture,
// and when there is no source.
class VideoOutputWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoOutputWidget(std::shared_ptr<MediaRenderSource> source, QWidget* parent = nullptr);
    ~VideoOutputWidget() override;

    // Pictures put on screen so far (tests and the benchmarks look at it).
    int framesDrawn() const { return framesDrawn_; }
    // Pictures the renderer made so far; more than framesDrawn() when the window fell behind.
    quint64 framesRendered() const;
    const VideoFrameRenderer* renderer() const { return renderer_; }

Q_SIGNALS:
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void takeFrame();

    VideoFrameRenderer* renderer_ = nullptr;
    QImage frame_;
    quint64 frameSerial_ = 0;
    quint64 drawnSerial_ = 0;
    int framesDrawn_ = 0;
};

}  // namespace player
