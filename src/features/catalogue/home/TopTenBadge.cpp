/*
 * Paints a rank disc over a corner of a poster card. The widget is larger than the disc by a
 * margin on each side, which gives the shadow room, since painting is clipped to the widget.
 */
#include "features/catalogue/home/TopTenBadge.h"

#include "core/TextUtils.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QPainter>

namespace catalogue {

TopTenBadge::TopTenBadge(int rank, QWidget* card) : QWidget(card), text_(toPersianDigits(QString::number(rank))) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // 34 + 2 * 6 makes a square of 46. Moved to (6, 4), it puts the disc itself at (12, 10) on the
    // card.
    setFixedSize(kSize + 2 * kShadowMargin, kSize + 2 * kShadowMargin);
    // 12 px from the card's left edge and 10 px from its top, whatever the direction.
    move(12 - kShadowMargin, 10 - kShadowMargin);
}

void TopTenBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(kShadowMargin, kShadowMargin, kSize, kSize);
    // Painted first so that the disc covers the shadow's middle.
    paintSoftShadow(p, disc, kSize / 2.0, theme::color(theme::kShade, 66), 4, QPointF(0, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kAccent));
    p.drawEllipse(disc);
    p.setPen(theme::color(theme::kOnSurface));
    p.setFont(uiFont(15, 700));
    p.drawText(disc, Qt::AlignCenter, text_);
}

}  // namespace catalogue
