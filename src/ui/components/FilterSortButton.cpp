/*
 * Paints a rounded button by hand and turns a left press followed by a release inside it into one
 * callback. The size hints and the painting use the same font and icon size, so a change to one
 * must be made in the other. Between press and release the only state is pressed_.
 */
#include "ui/components/FilterSortButton.h"

#include "ui/components/CatalogueViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kFilterSortHeight = 42;
constexpr int kFilterSortIcon = 18;
}  // namespace

FilterSortButton::FilterSortButton(QString icon, QString label, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), label_(std::move(label)), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("filter-sort-button"));
    setFixedHeight(kFilterSortHeight);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FilterSortButton::sizeHint() const {
    const int text = QFontMetrics(uiFont(13, 700)).horizontalAdvance(label_);
    // The 32 leaves 16 px at each side of the icon, gap and label.
    return {kFilterSortIcon + 8 + text + 32, kFilterSortHeight};
}

// The label is left out, so a layout may squeeze the button below its text; painting then elides
// it.
QSize FilterSortButton::minimumSizeHint() const { return {kFilterSortIcon + 16, kFilterSortHeight}; }

void FilterSortButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::kOnSurface, 31), 1));
    p.setBrush(theme::color(theme::kSurfaceHigher));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QFont font = uiFont(13, 700);
    const QFontMetricsF fm(font);
    // The cap keeps 8 px free at each side. At width 120 a long label gets 120 - 18 - 8 - 16 = 78,
    // total is 104 and start is 8; right to left, the text begins at 8 and the icon at 94.
    const double textWidth = std::min<double>(fm.horizontalAdvance(label_), width() - kFilterSortIcon - 8 - 16);
    const double total = kFilterSortIcon + 8 + textWidth;
    // Icon first in reading order: at the right in a right-to-left row.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double start = (width() - total) / 2;
    const double iconX = rtl ? start + total - kFilterSortIcon : start;
    const double textX = rtl ? start : start + kFilterSortIcon + 8;
    p.drawPixmap(QPointF(iconX, (height() - kFilterSortIcon) / 2.0),
                 tintedSvgPixmap(icon_, QSize(kFilterSortIcon, kFilterSortIcon), theme::color(theme::kOnSurface),
                                 devicePixelRatioF()));
    p.setFont(font);
    p.setPen(theme::color(theme::kOnSurface));
    // The extra pixel keeps rounding from eliding a label that just fits.
    const QString shown = fm.elidedText(label_, Qt::ElideRight, textWidth + 1);
    p.drawText(QRectF(textX, 0, textWidth + 1, height()), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void FilterSortButton::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void FilterSortButton::mouseReleaseEvent(QMouseEvent* e) {
    // A release after dragging off the button, or of another mouse button, runs nothing.
    const bool tap = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (tap && onTap_) {
        auto run = onTap_;  // the tap may delete this button
        run();
    }
}

QWidget* buildFilterSortButton(const QString& icon, const QString& label, std::function<void()> onTap,
                               QWidget* parent) {
    return new FilterSortButton(icon, label, std::move(onTap), parent);
}
