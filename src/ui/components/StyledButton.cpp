/*
 * Draws a button by hand from the colours, sizes and icons of its ButtonStyle. Each paint reads
 * the live state (enabled, down, checked, pointer position) and picks the colours anew, first for
 * the box and then for the icon and label. Changes to the style or the busy state therefore only
 * store values and ask for a repaint. Going busy also disables the button and hands the content's
 * place to a ring child.
 */
#include "ui/components/StyledButton.h"

#include "ui/components/LoadingViews.h"
#include "ui/foundation/ViewPaint.h"

#include <algorithm>
#include <QCursor>
#include <QPainter>

namespace {
// An invalid colour means "not set" and falls back to the normal one; a valid but fully
// transparent colour counts as set.
QColor orNormal(const QColor& state, const QColor& normal) { return state.isValid() ? state : normal; }
}  // namespace

StyledButton::StyledButton(const QString& text, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus where it was
    // The style is already stored; this call sets the hover attribute that depends on it.
    setButtonStyle(style_);
}

void StyledButton::setButtonStyle(const ButtonStyle& style) {
    style_ = style;
    // Only a look that changes under the pointer needs the repaints of entering and leaving.
    setAttribute(Qt::WA_Hover, style_.hoverFill.isValid() || style_.hoverForeground.isValid());
    // The size hint is computed from the style, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void StyledButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    // Must be read before setEnabled below, so that a button disabled beforehand stays disabled
    // when the busy time ends.
    if (busy) enabledBeforeBusy_ = isEnabled();
    setEnabled(!busy && enabledBeforeBusy_);
    const QColor ringColour = orNormal(style_.busyColour, style_.foreground);
    // A ring is kept for the next busy time, and replaced only when the style now asks for another
    // colour.
    if (ring_ && ring_->colour() != ringColour) {
        delete ring_;
        ring_ = nullptr;
    }
    if (!ring_) ring_ = new ButtonBusyRing(this, ringColour);
    ring_->setBusy(busy);
    update();
}

QSize StyledButton::sizeHint() const {
    // Without a label the button is a square of the style's height, and the padding plays no part.
    if (text().isEmpty()) return {style_.height, style_.height};
    const double textWidth = QFontMetricsF(uiFont(style_.fontPx, style_.fontWeight)).horizontalAdvance(text());
    const double iconWidth = style_.icon.isEmpty() ? 0 : style_.iconSize;
    const double gap = iconWidth > 0 ? style_.gap : 0;
    return {int(textWidth + iconWidth + gap) + 2 * style_.padding, style_.height};
}

// Under the pointer, and not covered there: a sheet or dialog that opened and closed over the
// button may leave it marked as under the mouse while the pointer is elsewhere.
bool StyledButton::hovered() const {
    if (!underMouse() || !isEnabled()) return false;
    const QWidget* top = window();
    // childAt gives the topmost child at the pointer, or null where there is none, which counts as
    // not hovered.
    const QWidget* at = top->childAt(top->mapFromGlobal(QCursor::pos()));
    return at == this || isAncestorOf(at);
}

void StyledButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The two opacities multiply: 0.8 with a disabled opacity of 0.5 paints at 0.4.
    p.setOpacity(style_.opacity * (isEnabled() ? 1 : style_.disabledOpacity));
    if (p.opacity() <= 0) return;
    paintBox(p);
    if (!busy_) paintContent(p);
}

// Disabled wins over pressed, and pressed over hovered. A pressed look without its own colour
// darkens the normal fill.
void StyledButton::paintBox(QPainter& p) const {
    QColor fill = style_.fill;
    if (!isEnabled())
        fill = orNormal(style_.disabledFill, fill);
    else if (isDown())
        fill = style_.pressedFill.isValid() ? style_.pressedFill : (fill.alpha() > 0 ? fill.darker(115) : fill);
    else if (hovered())
        fill = orNormal(style_.hoverFill, fill);
    const QColor border = isChecked() ? orNormal(style_.activeBorder, style_.border) : style_.border;
    if (fill.alpha() == 0 && border.alpha() == 0) return;
    p.setPen(border.alpha() > 0 ? QPen(border, style_.borderWidth) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // The pen is centred on the box's edge, so a 2 px border needs an inset of 1 to stay inside
    // the widget.
    const double inset = style_.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (style_.shape == ButtonStyle::Shape::circle)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, style_.radius, style_.radius);
}

// The ink follows disabled, then checked, then hovered; being pressed changes only the box.
void StyledButton::paintContent(QPainter& p) const {
    QColor ink = style_.foreground;
    if (!isEnabled())
        ink = orNormal(style_.disabledForeground, ink);
    else if (isChecked())
        ink = orNormal(style_.activeForeground, ink);
    else if (hovered())
        ink = orNormal(style_.hoverForeground, ink);
    const QString icon = isChecked() && !style_.activeIcon.isEmpty() ? style_.activeIcon : style_.icon;

    const QFont font = uiFont(style_.fontPx, style_.fontWeight);
    const QFontMetricsF fm(font);
    const double textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const double iconWidth = icon.isEmpty() ? 0 : style_.iconSize;
    const double gap = textWidth > 0 && iconWidth > 0 ? style_.gap : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    QRectF iconRect, textRect;
    Qt::Alignment textAlign = Qt::AlignCenter;
    const double iconTop = (height() - iconWidth) / 2.0;
    if (style_.content == ButtonStyle::Content::leading) {
        // Icon at the leading edge after the padding, the label beside it up to the far padding.
        const double pad = style_.padding;
        const double textRoom = width() - 2 * pad - iconWidth - gap;
        iconRect = QRectF(rtl ? width() - pad - iconWidth : pad, iconTop, iconWidth, iconWidth);
        textRect = QRectF(rtl ? pad : pad + iconWidth + gap, 0, textRoom, height());
        // AlignAbsolute keeps Qt from swapping left and right again in a right-to-left layout, as
        // the side is already chosen here.
        textAlign = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    } else {
        // At most 4 px of each end's padding is given up before the label is elided.
        const double total = std::min<double>(width() - 2 * std::min(style_.padding, 4), textWidth + iconWidth + gap);
        // Icon first in reading order: at the right end of the group in right to left.
        const double x = (width() - total) / 2.0;
        iconRect = QRectF(rtl ? x + total - iconWidth : x, iconTop, iconWidth, iconWidth);
        textRect = QRectF(rtl ? x : x + iconWidth + gap, 0, total - iconWidth - gap, height());
    }
    if (iconWidth > 0) {
        p.save();
        // The flip maps x to width - x, so the rectangle is moved to its mirror place first: in a
        // width of 100, an icon at 70 to 90 moves to 10 and is drawn back at 70 to 90.
        if (rtl && style_.mirrorIconInRtl) {
            p.translate(width(), 0);
            p.scale(-1, 1);
            iconRect.moveLeft(width() - iconRect.right());
        }
        drawTintedSvg(p, iconRect, icon, orNormal(style_.iconColour, ink));
        p.restore();
    }
    if (textWidth > 0) {
        p.setFont(font);
        p.setPen(ink);
        // The extra pixel covers the fraction sizeHint cuts off, so a label of 50.6 in a room of
        // 50 is not elided.
        const QString shown = fm.elidedText(text(), Qt::ElideRight, textRect.width() + 1);
        p.drawText(textRect, textAlign | Qt::TextSingleLine, shown);
    }
}
