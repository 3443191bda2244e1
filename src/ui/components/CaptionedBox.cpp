/*
 * Frames a child widget with a rounded outline and paints a caption chip over its top edge. The
 * constructor converts limits given for the box into limits for the whole widget by adding
 * kCaptionRise. boxRect and captionRect hold the geometry in widget coordinates, and paintEvent
 * draws from them.
 */
#include "ui/components/CaptionedBox.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr double kRadius = 20;
constexpr double kCaptionHeight = 30;
constexpr double kCaptionSidePad = 8;
constexpr double kIcon = 20;
constexpr double kIconGap = 8;
const QColor kCaptionColor(theme::color(theme::kOnSurfaceMuted));  // white at 70 %
const QColor kBorderColor(theme::color(theme::kOnSurface, 51));  // white at 20 %
}  // namespace

CaptionedBox::CaptionedBox(QString caption, QString svgAsset, QWidget* child, QMargins padding,
                           BoxConstraints constraints, QWidget* parent)
    : QWidget(parent), caption_(std::move(caption)), svgAsset_(std::move(svgAsset)), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding.left(), kCaptionRise + padding.top(), padding.right(), padding.bottom());
    // The layout makes this widget the child's parent and so its owner; a null child leaves an
    // empty box.
    if (child_) layout->addWidget(child_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A box minimum of 200 x 100 becomes 200 x 115 here; without one it is 0 x 15, just the
    // caption's rise.
    minimum_ = QSize(constraints.minimum.width(), constraints.minimum.height() + kCaptionRise);
    // Only an asked-for minimum is fixed: the caption alone must not let a short parent squash the child.
    if (constraints.minimum.width() > 0 || constraints.minimum.height() > 0) setMinimumSize(minimum_);
    // An unlimited height stays at QWIDGETSIZE_MAX, since adding the rise would pass the largest
    // size Qt accepts.
    setMaximumSize(constraints.maximum.width(),
                   constraints.maximum.height() >= QWIDGETSIZE_MAX - kCaptionRise
                       ? QWIDGETSIZE_MAX
                       : constraints.maximum.height() + kCaptionRise);
}

// The given minimum joins what the child needs: a fixed minimum would let a
// short parent squash the child below its own minimum.
QSize CaptionedBox::minimumSizeHint() const { return QWidget::minimumSizeHint().expandedTo(minimum_); }

QSize CaptionedBox::sizeHint() const { return QWidget::sizeHint().expandedTo(minimum_); }

QRectF CaptionedBox::boxRect() const {
    // The half pixels put the 1 px line on whole pixels: a widget 100 high has its outline from
    // 15.5 to 99.5.
    return QRectF(0.5, kCaptionRise + 0.5, width() - 1, height() - kCaptionRise - 1);
}

QRectF CaptionedBox::captionRect() const {
    // Measured in the font paintEvent draws with; change both together or the text no longer fits
    // its chip.
    const double text = QFontMetricsF(uiFont(15, 500)).horizontalAdvance(caption_);
    // A 60 px caption with an icon needs 60 + 16 + 28 = 104, so in a widget 400 wide the chip runs
    // from 266 to 370.
    const double w = text + 2 * kCaptionSidePad + (svgAsset_.isEmpty() ? 0 : kIconGap + kIcon);
    const double right = width() - kCaptionRightInset;
    return QRectF(right - w, 0, w, kCaptionHeight);
}

void CaptionedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorderColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(boxRect(), kRadius, kRadius);

    const QRectF chip = captionRect();
    p.fillRect(chip, theme::color(theme::kBackground));
    // Text at the chip's right (reading start), then the icon to its left.
    const QFont font = uiFont(15, 500);
    const double textW = QFontMetricsF(font).horizontalAdvance(caption_);
    const QRectF textRect(chip.right() - kCaptionSidePad - textW, chip.top(), textW, chip.height());
    p.setFont(font);
    p.setPen(kCaptionColor);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    if (!svgAsset_.isEmpty()) {
        // This leaves the icon 8 px from the chip's left end, the same padding as the text has at
        // the right.
        const QRectF icon(textRect.left() - kIconGap - kIcon, chip.center().y() - kIcon / 2, kIcon, kIcon);
        drawTintedSvg(p, icon, svgAsset_, kCaptionColor);
    }
}
