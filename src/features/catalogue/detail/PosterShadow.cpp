#include "features/catalogue/detail/PosterShadow.h"

#include "ui/foundation/ShadowUnderlay.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QString>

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
    // The effect paints the box over its shadow: cast far below the box, the shadow stands alone,
    // and the picture is taken from there.
    const int away = int(std::ceil((box.height() + 2 * margin) * dpr));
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

namespace {
// The pictures made so far, shared by every title page: a poster has one size on each kind of
// device, so the next page's first paint copies its shadow instead of casting it again.
const QPixmap& keptPosterShadow(const QSize& box, double radius, double dpr) {
    static auto* kept = new QHash<QString, QPixmap>;  // outlives every page, even ones freed at exit
    const QString key = QStringLiteral("%1x%2r%3@%4").arg(box.width()).arg(box.height()).arg(radius).arg(dpr);
    if (auto it = kept->constFind(key); it != kept->constEnd()) return *it;
    // A window resized many times starts again.
    if (kept->size() > 8) kept->clear();
    return *kept->insert(key, posterShadowPicture(box, radius, dpr));
}
}  // namespace

void addPosterShadow(QWidget* poster, double radius) {
    new ShadowUnderlay(poster, kPosterShadowMargin, [radius](QPainter& p, const QRectF& ownerRect) {
        const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        p.drawPixmap(ownerRect.topLeft() - QPointF(kPosterShadowMargin, kPosterShadowMargin),
                     keptPosterShadow(ownerRect.size().toSize(), radius, dpr));
    });
}

}  // namespace catalogue
