/*
 * Draws a flat button from a Look, with an optional icon and label or, while busy, a turning arc.
 * The measuring in sizeHint and the placing in paintEvent use the same fonts, icon size and gap,
 * so a change to one has to be made in the other. A timer runs only while the button is busy; each
 * tick advances the phase and asks for a repaint. Being busy changes the picture only and does not
 * disable the button.
 */
#include "features/lists/common/ListButton.h"

#include "ui/foundation/ViewPaint.h"

#include <QPainter>
#include <QTimerEvent>

ListButton::ListButton(const QString& text, const QString& icon, Look look, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), look_(look) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus where it was
}

void ListButton::setLook(const Look& look) {
    look_ = look;
    update();
}

void ListButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    // The timer id doubles as the running flag, with 0 meaning none.
    if (busy_ && !spinTimer_) spinTimer_ = startTimer(16);
    if (!busy_ && spinTimer_) {
        killTimer(spinTimer_);
        spinTimer_ = 0;
    }
    update();
}

void ListButton::timerEvent(QTimerEvent* event) {
    // Other timers on this object belong to the base class and must reach it.
    if (event->timerId() != spinTimer_) return QAbstractButton::timerEvent(event);
    // 12 degrees a tick makes a full turn in 30 ticks, about 480 ms at 16 ms each.
    spinPhase_ = (spinPhase_ + 12) % 360;
    update();
}

QSize ListButton::sizeHint() const {
    const QFontMetricsF fm(uiFont(look_.fontPx, look_.weight));
    const double textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const double iconWidth = icon_.isEmpty() ? 0 : look_.iconSize;
    const double gap = textWidth > 0 && iconWidth > 0 ? 8 : 0;
    // Without a label, a 20 px icon plus 10 px on both sides gives 40, equal to the height, so the
    // button is square.
    const int side = text().isEmpty() ? 10 : 18;
    return {int(textWidth + iconWidth + gap) + 2 * side, 40};
}

void ListButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = look_.fill;
    if (isDown() && fill.alpha() > 0) fill = fill.darker(115);
    p.setPen(look_.border.alpha() > 0 ? QPen(look_.border, 1) : Qt::NoPen);
    p.setBrush(fill);
    if (look_.circle)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, look_.radius, look_.radius);
    if (busy_) {
        const double s = 18;
        QPen pen(look_.foreground, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree and anticlockwise, so the negated phase turns
        // the arc clockwise. The 270 degree span leaves a quarter open.
        p.drawArc(QRectF(width() / 2.0 - s / 2, height() / 2.0 - s / 2, s, s), -spinPhase_ * 16, 270 * 16);
        // sizeHint ignores the busy state, so the button keeps its size while icon and label are
        // left out.
        return;
    }
    const QFont font = uiFont(look_.fontPx, look_.weight);
    const double textWidth = text().isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text());
    const double iconWidth = icon_.isEmpty() ? 0 : look_.iconSize;
    const double gap = textWidth > 0 && iconWidth > 0 ? 8 : 0;
    // Keeps at least 4 px free on both sides, at the label's expense. In a 100 px button with a 20
    // px icon, an 8 px gap and a 90 px label, the total is cut from 118 to 92 and the label gets
    // 64.
    const double total = std::min<double>(width() - 8, textWidth + iconWidth + gap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon first in reading order: at the right end of the group in right to left.
    double x = (width() - total) / 2.0;
    QRectF iconRect, textRect;
    if (rtl) {
        iconRect = QRectF(x + total - iconWidth, (height() - iconWidth) / 2.0, iconWidth, iconWidth);
        textRect = QRectF(x, 0, total - iconWidth - gap, height());
    } else {
        iconRect = QRectF(x, (height() - iconWidth) / 2.0, iconWidth, iconWidth);
        textRect = QRectF(x + iconWidth + gap, 0, total - iconWidth - gap, height());
    }
    if (iconWidth > 0) drawTintedSvg(p, iconRect, icon_, look_.foreground);
    if (textWidth > 0) {
        p.setFont(font);
        p.setPen(look_.foreground);
        // The extra pixel keeps rounding from eliding a label that just fits.
        const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textRect.width() + 1);
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
}
