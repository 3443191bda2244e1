#include "features/catalogue/listing/PosterGrid.h"

#include "ui/components/CatalogueViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/SlicedBuild.h"

#include <cmath>
#include <QEvent>
#include <QLabel>

namespace catalogue {

namespace {
constexpr int kRowGap = 20;
constexpr int kColumnGap = 15;
// A card draws its face on its first paint, the dearest part of a turn: two
// new cards a turn keep each turn short, the top of the grid first.
constexpr int kCardsPerTurn = 2;
constexpr int kCardsAtOnce = 2;
}  // namespace

PosterGrid::PosterGrid(QList<MediaCard> items, std::function<void(const MediaCard&)> onTap, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), onTap_(std::move(onTap)),
      build_(new SlicedBuild(this, kCardsPerTurn)) {
    setObjectName(QStringLiteral("poster-grid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    cards_.reserve(items_.size());
    build_->start(
        int(items_.size()), [this](int i) { addCard(i); }, {}, kCardsAtOnce);
}

void PosterGrid::addCard(int index) {
    const MediaCard& item = items_[index];
    auto* card = new MediaPosterCard(MediaPosterCardProps::fromCard(item,
                                                                    [onTap = onTap_, item] {
                                                                        if (onTap) onTap(item);
                                                                    }),
                                     this);
    cards_.append(card);
    // Made after the grid was laid out: placed in its cell now, shown with the grid.
    if (width() > 0) arrange(width(), true);
    if (isVisible()) card->show();
}

int PosterGrid::columns() const { return std::max(1, gridColumnsOf(this)); }

int PosterGrid::arrange(int width, bool apply) const {
    // Sized for every item, made or not, so the page below does not move as cards come.
    if (items_.isEmpty()) return 0;
    const int cols = columns();
    const double side = centeringPaddingFor(this);
    const double cellWidth = std::max(1.0, (width - 2 * side - kColumnGap * (cols - 1)) / cols);
    const int cellHeight = int(std::round(cellWidth * MediaPosterCard::kHeightRatio));
    const int rows = int((items_.size() + cols - 1) / cols);
    if (apply) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < cards_.size(); ++i) {
            const int r = i / cols;
            const int c = i % cols;
            const double offset = side + c * (cellWidth + kColumnGap);
            const double x = rtl ? width - offset - cellWidth : offset;
            cards_[i]->setGeometry(int(std::round(x)), r * (cellHeight + kRowGap), int(std::round(cellWidth)),
                                   cellHeight);
        }
    }
    return rows * cellHeight + (rows - 1) * kRowGap;
}

int PosterGrid::heightForWidth(int width) const { return arrange(width, false); }

QSize PosterGrid::sizeHint() const {
    const int w = width() > 0 ? width() : 800;
    return {w, heightForWidth(w)};
}

void PosterGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool PosterGrid::event(QEvent* e) {
    // Columns follow the window: a new parent or layout direction lays the cards out again.
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        if (columns() != lastColumns_) {
            lastColumns_ = columns();
            updateGeometry();
        }
        arrange(width(), true);
    }
    return QWidget::event(e);
}

}  // namespace catalogue
