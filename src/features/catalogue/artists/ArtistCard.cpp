/*
 * Lays out a person's photo, name and role as one tappable card. The photo and caption ignore the
 * mouse, so a release anywhere on the card arrives at the card itself, which hands its stored
 * person to the callback. The shadow under the photo is a pixmap rendered once per size and pixel
 * ratio and kept in a process-wide cache, so cards of equal size share one picture.
 */
#include "features/catalogue/artists/ArtistCard.h"

#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/foundation/ShadowUnderlay.h"
#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

namespace {
// The blur of 16 and the offset of 4 reach at most 20 below the photo; a smaller margin could cut
// the shadow off.
constexpr int kPhotoShadowMargin = 24;  // the shadow's blur and drop fit in it
// Has to match the corner radius set on the photo, or the fill's corners would show behind it.
constexpr double kPhotoRadius = 15;

// A photo's soft shadow with the photo's fill over it, drawn once per photo size by a
// drop-shadow effect and shared by every card: an effect on each photo kept pictures of
// its own for every card.
const QPixmap& photoShadow(const QSize& size, qreal dpr) {
    static auto* made = new QHash<QString, QPixmap>;  // outlives every card, even ones freed at exit
    const QString key = QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(dpr);
    if (auto it = made->constFind(key); it != made->constEnd()) return *it;
    // A grid's few photo sizes; a window resized many times starts again.
    if (made->size() > 16) made->clear();
    QGraphicsScene scene;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), kPhotoRadius, kPhotoRadius);
    auto* fill = new QGraphicsPathItem(shape);
    fill->setPen(Qt::NoPen);
    fill->setBrush(theme::color(theme::kControl));
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(theme::color(theme::kShade, 140));
    fill->setGraphicsEffect(shadow);
    scene.addItem(fill);
    const QRectF area = QRectF(QPointF(0, 0), size)
                            .adjusted(-kPhotoShadowMargin, -kPhotoShadowMargin, kPhotoShadowMargin, kPhotoShadowMargin);
    // The pixmap is in device pixels: a 150 by 210 photo has a 198 by 258 area, which at ratio 2
    // becomes 396 by 516.
    QPixmap pm((area.size() * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(QPointF(0, 0), area.size()), area);
    }
    return *made->insert(key, pm);
}
}  // namespace

ArtistCard::ArtistCard(const PersonRef& person, std::function<void(const PersonRef&)> onTap, QWidget* parent)
    : QWidget(parent), person_(person), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("artist-card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* photo = new RemotePicture(this);
    photo->setCornerRadius(15);
    photo->setFillColour(theme::color(theme::kControl));
    photo->setAddress(person.image);
    photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    new ShadowUnderlay(photo, kPhotoShadowMargin, [](QPainter& p, const QRectF& box) {
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        // Starts one margin up and left of the box, so the fill in the pixmap lands exactly under
        // the photo.
        p.drawPixmap(box.topLeft() - QPointF(kPhotoShadowMargin, kPhotoShadowMargin),
                     photoShadow(box.size().toSize(), dpr));
    });
    col->addWidget(photo, 1);
    auto* caption = new QWidget(this);
    caption->setFixedHeight(45);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cap = new QVBoxLayout(caption);
    cap->setContentsMargins(2, 2, 2, 2);
    cap->setSpacing(1);
    auto* name = new FitTextLine(person.name, 13, 700, theme::color(theme::kOnSurface), caption);
    cap->addWidget(name);
    auto* role = plainLabel(person.role, 11, 400, whiteAt(0.55), caption);
    role->setAlignment(Qt::AlignCenter);
    cap->addWidget(role);
    col->addWidget(caption);
}

void ArtistCard::paintEvent(QPaintEvent*) {}

void ArtistCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        // The local copy keeps the callable alive while it runs, even if the tap leads to this
        // card being deleted.
        auto tap = onTap_;
        tap(person_);
    }
}

}  // namespace catalogue
