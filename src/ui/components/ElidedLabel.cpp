#include "ui/components/ElidedLabel.h"

#include "ui/foundation/ViewPaint.h"

#include <algorithm>
#include <cmath>
#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QPalette>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    updateGeometry();
    elide();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    mode_ = mode;
    elide();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetricsF fm(font());
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(fm.horizontalAdvance(full_))) + 2 * margin() + m.left() + m.right() + 1,
                 int(std::ceil(fm.height())) + 2 * margin() + m.top() + m.bottom());
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide() {
    const QFontMetricsF fm(font());
    const double room = contentsRect().width() - 2 * margin();
    // Whole when it fits: elidedText may shorten a text that fits by a fraction of a pixel.
    const QString shown =
        fm.horizontalAdvance(full_) <= room + 0.5 ? full_ : fm.elidedText(full_, mode_, std::max(0.0, room));
    if (shown != text()) QLabel::setText(shown);
}

ElidedLabel* elidedLabel(const QString& text, double px, int weight, const QColor& colour, QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    label->setFont(uiFont(px, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}
