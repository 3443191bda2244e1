#include "ui/components/FrostedSearchButton.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QPainter>

FrostedSearchButton::FrostedSearchButton(std::function<void()> onTap, QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(50, 50);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

void FrostedSearchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The window below is not blurred (widgets cannot sample it cheaply); the
    // translucent grey gives the same frosted look over the dark pages.
    p.setPen(QPen(theme::color(theme::kOnSurface, 26), 1));
    p.setBrush(theme::color(theme::kSurfaceHigher, 140));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
    drawTintedSvg(p, QRectF(12, 12, 26, 26), QStringLiteral("assets/icons/search.svg"),
                  theme::color(theme::kOnSurface));
}
