/*
 * Builds a sideways-scrolling strip of posters, or a notice when there are no titles. Everything
 * happens in the constructor, with sizes taken from the parent at that moment, so a change of
 * titles or window size needs a new row. The strip branch fills cards_, the list that
 * showsEmptyNotice() looks at.
 */
#include "features/lists/playlists/PlaylistPreviewRow.h"

#include "core/ClientPaging.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/PosterCardSize.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace lists {

PlaylistPreviewRow::PlaylistPreviewRow(const QList<MediaCard>& items, std::function<void(const MediaCard&)> onOpen,
                                       std::optional<int> maxItems, const QString& emptyText, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("playlist-preview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (items.isEmpty()) {
        auto* box = new QWidget(this);
        box->setFixedHeight(150);
        auto* col = new QVBoxLayout(box);
        col->setSpacing(8);
        col->addStretch(1);
        const QColor faint(theme::color(theme::kOnSurface, 61));
        col->addWidget(new TintedIcon(QStringLiteral("assets/icons/empty_list.svg"), 50, faint, box), 0,
                       Qt::AlignHCenter);
        auto* text = plainLabel(emptyText, 13, 400, faint, box);
        text->setObjectName(QStringLiteral("preview-empty"));
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        col->addStretch(1);
        outer->addWidget(box);
        // Leaving here keeps cards_ empty, which makes showsEmptyNotice() true.
        return;
    }
    // The smallest of three numbers wins: the list size, maxItems if given, and
    // kMostItemsShownWhole. With 30 titles and a maxItems of 12 at most 12 are drawn; without
    // maxItems the constant alone can shorten the list.
    const qsizetype shown =
        std::min<qsizetype>(maxItems && *maxItems < items.size() ? *maxItems : items.size(), kMostItemsShownWhole);
    const double cardWidth = posterCardWidth(parent ? parent : this);
    // The fraction is cut before the 11 is added, so 210.7 gives 221.
    const int cardHeight = int(posterCardHeight(parent ? parent : this)) + 11;
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    // The cards whole, titles included, with room below them for the bar that scrolls them.
    scroll->setFixedHeight(cardHeight + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("preview-strip"));
    // The rule names the strip by its id so that it does not spread to the posters inside it.
    strip->setStyleSheet(QStringLiteral("#preview-strip{background:transparent;}"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    for (qsizetype i = 0; i < shown; ++i) {
        // Two copies serve two purposes: drawn carries the placeholders for display, while card
        // goes to onOpen with the data as it was received.
        const MediaCard card = items[i];
        MediaCard drawn = card;
        if (drawn.genres.isEmpty()) drawn.genres = {QStringLiteral("نامشخص")};
        // A missing rating says so rather than leaving its box empty.
        if (drawn.rating.trimmed().isEmpty()) drawn.rating = QStringLiteral("N/A");
        auto* poster = new MediaPosterCard(MediaPosterCardProps::fromCard(
                                               drawn,
                                               [onOpen, card] {
                                                   if (onOpen) onOpen(card);
                                               },
                                               cardWidth),
                                           strip);
        // A fixed size stops the layout from squeezing the posters to fit, and that is what makes
        // the strip scroll: ten posters 150 wide with nine gaps of 15 need 1635 pixels.
        poster->setFixedSize(int(cardWidth), cardHeight);
        row->addWidget(poster);
        cards_.append(poster);
    }
    // With few titles the stretch takes up the spare width, so the posters stay together at the
    // start of the row.
    row->addStretch(1);
    scroll->setWidget(strip);
    // Lets the strip grow to the viewport's width, which gives the stretch its spare room; the
    // fixed posters still hold its minimum width, so a long strip scrolls.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
}

}  // namespace lists
