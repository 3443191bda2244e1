/*
 * Shows the download choices of one title: a header naming the preferred downloader, then a body
 * with the choosers and one card per version. The choosers write to the controller, and its
 * changed signal runs refresh(), which either rebuilds the body or updates the existing cards in
 * place. shownType_ and shownSeason_ record the choice the body was built for, and that comparison
 * decides between the two. The tab-wide timings also live here, in one store that the cards read
 * when they need a duration.
 */
#include "features/player/links/DownloadLinksTab.h"

#include "features/player/links/DownloadLinksTimings.h"
#include "features/player/links/LinkVersionCard.h"
#include "features/player/links/LinkViews.h"
#include "features/player/links/TextClipboard.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/PageRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace player {

namespace {
DownloadLinksTimings& timingsStore() {
    static DownloadLinksTimings t;
    return t;
}

}  // namespace

const DownloadLinksTimings& downloadLinksTimings() { return timingsStore(); }
// Takes effect at the next read: a card animation already running keeps the duration it started
// with.
void setDownloadLinksTimings(const DownloadLinksTimings& timings) { timingsStore() = timings; }

QString DownloadLinksTab::route() { return routes::downloadLinksTab; }

DownloadLinksTab::DownloadLinksTab(ContentRef content, LinkControllerServices services,
                                   std::shared_ptr<TextClipboard> clipboard, QWidget* parent)
    : QWidget(parent), controller_(new DownloadLinksController(std::move(content), services, this)),
      clipboard_(std::move(clipboard)) {
    setObjectName(QStringLiteral("download-links-tab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    // The helper returns the inner label, so the layout has to be given that label's parent, the
    // header itself.
    downloader_ =
        linkInfoHeader(this, QStringLiteral("download-links-header"), QStringLiteral("download-links-downloader"));
    col->addWidget(downloader_->parentWidget());

    body_ = linkPanel(this, QStringLiteral("download-links-body"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(16, 16, 16, 16);
    bodyLayout_->setSpacing(15);
    col->addWidget(body_);

    connect(controller_, &DownloadLinksController::changed, this, &DownloadLinksTab::refresh);
    // The body is built first, which records the shown choice, so the refresh() after it only
    // fills in the header text and loading marks. With refresh() alone, a controller reporting an
    // empty type and season -1 would match the initial fields and leave the body blank.
    rebuildBody();
    refresh();
}

QList<LinkVersionCard*> DownloadLinksTab::cards() const {
    QList<LinkVersionCard*> out;
    for (const auto& c : cards_)
        if (c) out.append(c);
    return out;
}

void DownloadLinksTab::refresh() {
    // Set ahead of the early return below, so the name is brought up to date on both paths.
    downloader_->setText(QStringLiteral("دانلودر پیش‌فرض شما: ") +
                         controller_->preferredDownloaderName());
    // A new choice of type or season shows other cards; anything else (a link
    // being resolved, the downloader read) changes the shown ones in place, so
    // an opened card stays open.
    if (controller_->selectedType() != shownType_ || controller_->selectedSeason() != shownSeason_) {
        rebuildBody();
        return;
    }
    for (const auto& c : cards_)
        if (c) c->refreshLoading();
}

// Empties the body and builds it again from the controller's current choice. Cards come back
// closed, which is why refresh() calls this only when the choice has changed.
void DownloadLinksTab::rebuildBody() {
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        // Deletion is deferred because a chooser's own callback can lead here through the
        // controller's signal, and that chooser is still running its code.
        if (QWidget* w = item->widget()) w->deleteLater();
        // The chooser row is a nested layout, not a widget. Its dropdowns are children of body_
        // and would stay on screen if only the layout were deleted.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (inner->widget()) inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    cards_.clear();
    empty_ = nullptr;
    seasonHeading_ = nullptr;
    typeDropdown_ = nullptr;
    seasonDropdown_ = nullptr;
    DownloadLinksController* c = controller_;
    // Recorded before the early return, so a body holding only the empty message also counts as
    // built for this choice.
    shownType_ = c->selectedType();
    shownSeason_ = c->selectedSeason();

    if (c->links().isEmpty()) {
        empty_ =
            linkLabel(body_, QStringLiteral("download-links-empty"), 14, 400, theme::styleSheet(u"@onSurface/170"));
        empty_->setText(QStringLiteral("لینک دانلودی برای این عنوان یافت نشد."));
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setMinimumHeight(80);
        bodyLayout_->addWidget(empty_);
        return;
    }

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (!c->types().isEmpty()) {
        typeDropdown_ = new LinkTypeDropdown(
            c->types(), c->selectedType(), [c](const QString& t) { c->changeLinkType(t); }, body_);
        row->addWidget(typeDropdown_);
    }
    row->addStretch(1);
    if (c->showsSeasons()) {
        seasonDropdown_ = new LinkSeasonDropdown(
            c->seasons(), c->selectedSeason(), [c](int s) { c->changeLinkSeason(s); }, body_);
        row->addWidget(seasonDropdown_);
    }
    bodyLayout_->addLayout(row);

    if (seasonDropdown_) {
        seasonHeading_ = linkLabel(body_, QStringLiteral("download-links-season"), 16, 700,
                                   theme::css(theme::color(theme::kOnSurface)));
        seasonHeading_->setText(QStringLiteral("فصل ") + QString::number(c->selectedSeason()));
        bodyLayout_->addWidget(seasonHeading_);
    }

    // Unlike the case above, the choosers stay when this choice has no groups, so the user can
    // move to another type or season.
    const QList<LinkVersionGroup> groups = c->currentVersionGroups();
    if (groups.isEmpty()) {
        empty_ =
            linkLabel(body_, QStringLiteral("download-links-empty"), 14, 400, theme::styleSheet(u"@onSurface/170"));
        empty_->setText(QStringLiteral("لینکی در این دسته‌بندی وجود ندارد."));
        empty_->setAlignment(Qt::AlignCenter);
        bodyLayout_->addWidget(empty_);
    }
    for (const auto& g : groups) {
        auto* card = new LinkVersionCard(g.versionText, g.links, c, clipboard_, body_);
        bodyLayout_->addWidget(card);
        cards_.append(card);
    }
}

}  // namespace player
