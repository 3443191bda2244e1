/*
 * Lays a playlist's titles out as poster cells, either to be opened or to be removed. The presence
 * of onRemove decides the mode at construction and it stays fixed, so switching modes means
 * building a new grid. Each callback captures its own copy of the card, which keeps taps valid
 * after the caller's list is gone.
 */
#include "features/lists/playlists/PlaylistPosterGrid.h"

#include "features/lists/common/PosterCellGrid.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/TapBox.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lists {

namespace {
// Covers a cell: black at 85 %, a round red badge with the delete icon and the caption.
class RemoveOverlay : public TapBox {
public:
    RemoveOverlay(std::function<void()> onTap, QWidget* parent) : TapBox(std::move(onTap), parent) {
        setObjectName(QStringLiteral("remove-overlay"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // An alpha of 217 out of 255 is the 85 %; the badge's 51 below is 20 %.
        p.setBrush(theme::color(theme::kShade, 217));
        p.drawRoundedRect(QRectF(rect()), 15, 15);
        const QColor red = theme::color(theme::kAccent);
        // The badge sits 16 pixels above the middle to leave room for the caption. In a cell 300
        // high its centre is at 134, the circle spans 106 to 162 and the caption box 170 to 194.
        const QPointF centre(width() / 2.0, height() / 2.0 - 16);
        QColor badge = red;
        badge.setAlpha(51);
        p.setBrush(badge);
        p.drawEllipse(centre, 28, 28);
        drawTintedSvg(p, QRectF(centre.x() - 16, centre.y() - 16, 32, 32),
                      QStringLiteral("assets/icons/delete-forever.svg"), red);
        p.setFont(uiFont(13, 700));
        p.setPen(red);
        p.drawText(QRectF(0, centre.y() + 36, width(), 24), Qt::AlignCenter, QStringLiteral("حذف از لیست"));
    }
};
}  // namespace

// Placeholders go into a copy, so the caller's card keeps its empty genres and rating. A rating of
// blanks counts as missing because it is trimmed before the test.
QWidget* playlistPosterCell(const MediaCard& card, std::function<void()> onTap, QWidget* parent) {
    MediaCard shown = card;
    if (shown.genres.isEmpty()) shown.genres = {QStringLiteral("نامشخص")};
    // A title without a rating says so rather than showing an empty badge.
    if (shown.rating.trimmed().isEmpty()) shown.rating = QStringLiteral("N/A");
    auto* poster = new MediaPosterCard(MediaPosterCardProps::fromCard(shown, std::move(onTap)), parent);
    poster->setObjectName(QStringLiteral("playlist-card"));
    return poster;
}

PlaylistPosterGrid::PlaylistPosterGrid(const QList<MediaCard>& items, CardAction onOpen, CardAction onRemove,
                                       QWidget* parent)
    : QWidget(parent), removable_(bool(onRemove)) {
    setObjectName(QStringLiteral("playlist-grid"));
    QList<QWidget*> cells;
    for (const MediaCard& card : items) {
        std::function<void()> tap;
        // In removable mode tap stays empty, so the poster under the overlay has no action of its
        // own.
        if (!removable_ && onOpen) tap = [onOpen, card] { onOpen(card); };
        QWidget* cell = playlistPosterCell(card, tap);
        if (removable_) {
            // onRemove needs no check inside the closure, since removable_ is true just when it is
            // set. The margin-free layout stretches the overlay over the whole cell.
            auto* overlay = new RemoveOverlay([onRemove, card] { onRemove(card); }, cell);
            auto* l = new QVBoxLayout(cell);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(overlay);
            overlays_.append(overlay);
        }
        cells.append(cell);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The column count is read once, here, from the parent when there is one. The detail screen
    // gets a new count by building a new grid when its responsive scope notifies it.
    grid_ = new PosterCellGrid(cells, gridColumnsOf(parent ? parent : this), 20, 15, this);
    layout->addWidget(grid_);
}

}  // namespace lists
