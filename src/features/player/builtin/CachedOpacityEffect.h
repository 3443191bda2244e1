#pragma once

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

class QPaintDevice;
class QWidget;

namespace player {

// An opacity effect on `widget` that draws it, children and all, once into a picture and composes that
// picture at its opacity on every paint until the widget or a child changes: a layer over a playing video
// is painted again with each frame, and its buttons, texts and sliders then cost one copy instead of being
// drawn anew. Qt keeps its own copy of the picture until something inside the widget asks to be painted
// again (the same signal Qt's own drawing of the source uses); once Qt has let go of it, the picture is
// drawn again. A widget that paints one plain colour under its children (setPlainFill) has that colour
// filled where no child lies, which is cheaper than composing those pixels of the picture.
class CachedOpacityEffect : public QGraphicsOpacityEffect {
    Q_OBJECT
public:
    explicit CachedOpacityEffect(QWidget* widget);

    void setPlainFill(const QColor& fill) { plainFill_ = fill; }
    // Pictures of the widget drawn so far (tests and the benchmarks look at it).
    int picturesDrawn() const { return picturesDrawn_; }

protected:
    void draw(QPainter* painter) override;

private:
    void compose(QPainter* painter, const QTransform& toDevice);

    QPointer<QWidget> widget_;
    QColor plainFill_;
    QPixmap picture_;
    QPoint offset_;
    QTransform drawnWith_;
    const QPaintDevice* drawnOn_ = nullptr;
    int picturesDrawn_ = 0;
};

}  // namespace player
