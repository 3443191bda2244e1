/*
 * Draws an icon and a title over a horizontal gradient, at a fixed size computed from the text.
 * sizeHint and paintEvent must agree on font, padding and gap, or the title gets cut.
 */
#include "ui/components/GradientTitleChip.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int kIconSize = 20;
constexpr int kPadH = 14;
constexpr int kGap = 8;
constexpr int kHeight = 38;
}  // namespace

GradientTitleChip::GradientTitleChip(QString title, QIcon icon, QString svgAsset, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), icon_(std::move(icon)), svgAsset_(std::move(svgAsset)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GradientTitleChip::sizeHint() const {
    // Rounded up so that the last glyph keeps its fraction of a pixel: a text 80.3 wide with an
    // icon gives 81 + 28 + 28 = 137.
    const double text = QFontMetricsF(uiFont(14, 700)).horizontalAdvance(title_);
    return {int(std::ceil(text)) + 2 * kPadH + (showsIcon() ? kIconSize + kGap : 0), kHeight};
}

void GradientTitleChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, theme::color(theme::kAccent));
    g.setColorAt(1, theme::color(theme::kAccentDark));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(rect(), 12, 12);

    // Icon then title in reading order.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x is the edge where the next piece starts. Right to left at width 137 it is 123, the icon
    // takes 103 to 123, x moves to 95 and the title gets 14 to 95.
    double x = rtl ? width() - kPadH : kPadH;
    if (showsIcon()) {
        const QRectF icon(rtl ? x - kIconSize : x, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        if (!svgAsset_.isEmpty())
            drawTintedSvg(p, icon, svgAsset_, theme::color(theme::kOnSurface));
        else
            icon_.paint(&p, icon.toRect());
        x = rtl ? x - kIconSize - kGap : x + kIconSize + kGap;
    }
    p.setPen(theme::color(theme::kOnSurface));
    p.setFont(uiFont(14, 700));
    const QRectF text = rtl ? QRectF(kPadH, 0, x - kPadH, height()) : QRectF(x, 0, width() - kPadH - x, height());
    // AlignAbsolute stops Qt from swapping left and right again in a right-to-left layout, as the
    // side is already chosen here.
    p.drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
               title_);
}
