/*
 * Paints one rounded bar split into equal parts, one per label, and turns a press and release on
 * the same part into a callback with its index. Painting, hit testing and the keyboard focus
 * rectangles share partRect(), so they agree at any width. The highlighted part changes through
 * setSelected(), not through the tap itself.
 */
#include "features/catalogue/categories/MediaTypeTabs.h"

#include "ui/components/KeyboardFocus.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace catalogue {

MediaTypeTabs::MediaTypeTabs(QStringList labels, int selected, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)), selected_(selected), onSelect_(std::move(onSelect)) {
    setFixedHeight(45);
    setCursor(Qt::PointingHandCursor);
    // The rectangles are computed when asked for, so they follow the widget's current width.
    KeyboardFocus::setParts(this, [this] {
        QList<QRect> parts;
        for (int i = 0; i < labels_.size(); ++i) parts.append(partRect(i).toRect());
        return parts;
    });
}

void MediaTypeTabs::setSelected(int index) {
    selected_ = index;
    update();
}

QRectF MediaTypeTabs::partRect(int i) const {
    // With two labels in a width of 400, part 0 spans 200 to 400 and part 1 spans 0 to 200.
    const double w = width() / double(std::max<qsizetype>(1, labels_.size()));
    // Right to left: part 0 at the right edge.
    return QRectF(width() - (i + 1) * w, 0, w, height());
}

int MediaTypeTabs::partAt(const QPointF& pos) const {
    for (int i = 0; i < labels_.size(); ++i)
        if (partRect(i).contains(pos)) return i;
    return -1;
}

void MediaTypeTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bg;
    bg.addRoundedRect(QRectF(rect()), 25, 25);
    p.fillPath(bg, theme::color(theme::kSurfaceRaised));
    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF part = partRect(i);
        const bool on = i == selected_;
        p.setFont(uiFont(14, on ? 700 : 400));
        p.setPen(on ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface, 138));
        p.drawText(part, Qt::AlignCenter, labels_.at(i));
        if (i < labels_.size() - 1) {
            p.setPen(QPen(theme::color(theme::kOnSurface, 77), 1));
            p.drawLine(QPointF(part.left(), part.top() + 12), QPointF(part.left(), part.bottom() - 12));
        }
    }
}

void MediaTypeTabs::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton ? partAt(e->position()) : -1;
}

void MediaTypeTabs::mouseReleaseEvent(QMouseEvent* e) {
    // A release outside the parts gives -1, which never matches a valid press.
    const int part = partAt(e->position());
    const bool tap = pressed_ >= 0 && part == pressed_;
    pressed_ = -1;
    if (tap && onSelect_) {
        // The callable is copied so that it survives if the callback destroys this widget.
        auto f = onSelect_;
        f(part);
    }
}

}  // namespace catalogue
