#pragma once

#include <atomic>
#include <memory>
#include <QOpenGLWidget>

class MediaRenderSource;
class QOpenGLContext;

// Draws an engine's frames through its render source into an OpenGL widget
// (no native window is handed to the engine). Black when there is no source.
class VideoOutputWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit VideoOutputWidget(std::shared_ptr<MediaRenderSource> source, QWidget* parent = nullptr);
    ~VideoOutputWidget() override;

    // Frames drawn so far (tests and the start-up benchmark look at it).
    int framesDrawn() const { return framesDrawn_; }

Q_SIGNALS:
    void frameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void releaseSource();
    void checkForFrame();

    std::shared_ptr<MediaRenderSource> source_;
    bool initialized_ = false;
    QOpenGLContext* watchedContext_ = nullptr;
    int framesDrawn_ = 0;
    std::atomic<bool> checkQueued_{false};
};
