/*
 * Paints a single-line heading inside a rounded pill that spans the widget's width less the
 * responsive side padding. Text and padding are read afresh at each paint, so a new text or a
 * scope change needs only update(), while the height stays fixed.
 */
#include "ui/components/PageTitle.h"

#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QPainter>
#include <QPointer>

namespace {
constexpr int kPillHeight = 48;
constexpr QRgb kPillColor = theme::kSurfaceRaised;
}  // namespace

PageTitle::PageTitle(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kPillHeight);
    // Held weakly, so a notification arriving after the title is destroyed does nothing.
    QPointer<PageTitle> self(this);
    ResponsiveScope::listen(this, [self] {
        if (self) self->update();
    });
}

void PageTitle::setText(const QString& text) {
    text_ = text;
    update();
}

QSize PageTitle::sizeHint() const { return {400, kPillHeight}; }

QRectF PageTitle::pillRect() const {
    const double pad = horizontalPaddingFor(this);
    // Clamped for narrow widgets: width 30 with pad 20 gives 0, not -10.
    return QRectF(pad, 0, std::max(0.0, width() - 2 * pad), height());
}

void PageTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = pillRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kPillColor));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(theme::color(theme::kAccent));
    p.setFont(uiFont(16, 700));
    p.drawText(r.adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextSingleLine, text_);
}
