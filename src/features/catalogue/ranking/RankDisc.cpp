/*
 * Paints a rank centred on a filled accent circle; the colours are read at each paint, not stored,
 * so a repaint follows the theme.
 */
#include "features/catalogue/ranking/RankDisc.h"

#include "ui/components/CatalogueViews.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QPainter>

namespace catalogue {

RankDisc::RankDisc(qint64 rank, int size, int fontPx, QWidget* parent) : QWidget(parent), rank_(rank), font_(fontPx) {
    setFixedSize(size, size);
}

void RankDisc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::accent());
    p.drawEllipse(QRectF(rect()));
    p.setFont(uiFont(font_, 700));
    p.setPen(theme::color(theme::kOnSurface));
    // QString::number() ignores the locale, so the digits stay 0 to 9 here.
    p.drawText(rect(), Qt::AlignCenter, QString::number(rank_));
}

}  // namespace catalogue
