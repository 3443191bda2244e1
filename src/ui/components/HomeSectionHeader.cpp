#include "ui/components/HomeSectionHeader.h"

#include "ui/components/GradientTitleChip.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kSeeAllSize = 35;
constexpr int kArrowSize = 20;

// The round see-all button: an accent-red ring around a forward arrow.
class SeeAllButton : public QAbstractButton {
public:
    explicit SeeAllButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(kSeeAllSize, kSeeAllSize);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(theme::kAccent), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const QRectF arrow((width() - kArrowSize) / 2.0, (height() - kArrowSize) / 2.0, kArrowSize, kArrowSize);
        // Forward in a right-to-left page points to the left.
        if (layoutDirection() == Qt::RightToLeft) {
            p.translate(width(), 0);
            p.scale(-1, 1);
        }
        drawTintedSvg(p, arrow, QStringLiteral("assets/icons/arrow_forward.svg"), theme::color(theme::kAccent));
    }
};
}  // namespace

HomeSectionHeader::HomeSectionHeader(const QString& title, const QIcon& icon, const QString& svgAsset,
                                     std::function<void()> onSeeAll, QWidget* parent)
    : QWidget(parent), chip_(new GradientTitleChip(title, icon, svgAsset, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip_);
    row->addStretch(1);
    if (onSeeAll) {
        seeAll_ = new SeeAllButton(this);
        connect(seeAll_, &QAbstractButton::clicked, this, [onSeeAll] { onSeeAll(); });
        row->addWidget(seeAll_);
    }
    updatePadding();
    ResponsiveScope::listen(this, [this] { updatePadding(); });
}

void HomeSectionHeader::updatePadding() {
    const int pad = int(horizontalPaddingFor(this));
    layout()->setContentsMargins(pad, 0, pad, 0);
}
