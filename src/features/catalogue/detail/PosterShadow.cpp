#include "features/catalogue/detail/PosterShadow.h"

#include "ui/foundation/ShadowUnderlay.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <memory>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

namespace catalogue {

namespace {
constexpr double kBlur = 30;
constexpr double kDrop = 10;

// An opaque box with the poster's outline, painted as the poster paints its fill and then its
// picture, each under its rounded clip: the shadow follows every shade of the poster's edge.
class PosterOutline : public QGraphicsItem {
public:
    PosterOutline(const QSizeF& size, double radius) : size_(size), radius_(radius) {}
    QRectF boundingRect() const override { return {QPointF(0, 0), size_}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(boundingRect(), radius_, radius_);
        p->setClipPath(clip);
        p->fillRect(boundingRect(), theme::color(theme::kShade));
        p->fillRect(boundingRect(), theme::color(theme::kShade));
    }

private:
    QSizeF size_;
    double radius_;
};
}  // namespace

QPixmap posterShadowPicture(const QSize& box, double radius, double devicePixelRatio) {
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int margin = kPosterShadowMargin;
    // The effect paints the box over its shadow. Cast far below the box (by an even number of
    // device pixels, so that the effect's half-size blur takes the same pixels) the shadow stands
    // alone, and the picture is taken from there.
    const int away = 2 * int(std::ceil((box.height() + 2 * margin) * dpr / 2.0));
    const double awayLogical = away / dpr;
    QGraphicsScene scene;
    auto* outline = new PosterOutline(box, radius);
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(kBlur);
    shadow->setOffset(0, kDrop + awayLogical);
    shadow->setColor(theme::color(theme::kShade, 150));
    outline->setGraphicsEffect(shadow);
    scene.addItem(outline);
    // The whole of the box and its shadow is drawn: the effect leaves out what falls outside its device.
    const QRectF whole(-margin, -margin, box.width() + 2 * margin, box.height() + awayLogical + 2 * margin);
    QPixmap drawn((whole.size() * dpr).toSize());
    drawn.setDevicePixelRatio(dpr);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        scene.render(&p, QRectF(QPointF(0, 0), whole.size()), whole);
    }
    const QSize picture((QSizeF(box.width() + 2 * margin, box.height() + 2 * margin) * dpr).toSize());
    QPixmap out = drawn.copy(QRect(QPoint(0, away), picture));
    out.setDevicePixelRatio(dpr);
    return out;
}

void addPosterShadow(QWidget* poster, double radius) {
    struct Kept {
        QPixmap picture;
        QSize box;
        double dpr = 0;
    };
    auto kept = std::make_shared<Kept>();
    new ShadowUnderlay(poster, kPosterShadowMargin, [kept, radius](QPainter& p, const QRectF& ownerRect) {
        const QSize box = ownerRect.size().toSize();
        const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        if (kept->picture.isNull() || kept->box != box || kept->dpr != dpr) {
            kept->picture = posterShadowPicture(box, radius, dpr);
            kept->box = box;
            kept->dpr = dpr;
        }
        p.drawPixmap(ownerRect.topLeft() - QPointF(kPosterShadowMargin, kPosterShadowMargin), kept->picture);
    });
}

}  // namespace catalogue
