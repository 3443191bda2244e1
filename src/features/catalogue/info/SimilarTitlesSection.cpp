/*
 * Shows one of three bodies for the state of a SimilarTitlesController. The public constructors
 * both end in the private one, which creates a controller if none was passed, connects to
 * changed() and draws the current state. Each later signal runs refresh(), which drops the old
 * body and builds another from the controller's accessors, so nothing is updated in place.
 */
#include "features/catalogue/info/SimilarTitlesSection.h"

#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/info/SimilarTitlesController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PosterCardSize.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QLabel>
#include <QVBoxLayout>

namespace catalogue {

SimilarTitlesSection::SimilarTitlesSection(qint64 contentId, const TitlePageServices& services, QWidget* parent)
    : SimilarTitlesSection(contentId, nullptr, services, parent) {}

SimilarTitlesSection::SimilarTitlesSection(qint64 contentId, SimilarTitlesController* controller, QWidget* parent)
    : SimilarTitlesSection(contentId, controller, TitlePageServices{}, parent) {}

SimilarTitlesSection::SimilarTitlesSection(qint64 contentId, SimilarTitlesController* controller,
                                           const TitlePageServices& services, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("similar-titles"));
    const bool own = controller_ == nullptr;
    // A controller made here is a child of the section and is deleted with it. One passed in keeps
    // its owner, and its load is left to the caller.
    if (own) controller_ = new SimilarTitlesController(contentId, services.media, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 20, 0, 0);
    connect(controller_, &SimilarTitlesController::changed, this, [this] { refresh(); });
    refresh();
    // Comes after the connection because loadSimilarTitles() emits changed() at once, before any
    // answer arrives.
    if (own) controller_->loadSimilarTitles();
}

QList<MediaPosterCard*> SimilarTitlesSection::cards() const {
    // Searches body_ rather than the whole section, which may still hold the cards of a replaced
    // rail that is waiting to be deleted.
    return body_ ? body_->findChildren<MediaPosterCard*>() : QList<MediaPosterCard*>();
}

void SimilarTitlesSection::refresh() {
    // Loading wins over the other states, so a reload hides titles already held. An error and an
    // empty answer look the same here.
    const QString next = controller_->loading()                  ? QStringLiteral("loading")
        : controller_->error() || controller_->items().isEmpty() ? QStringLiteral("empty")
                                                                 : QStringLiteral("list");
    // deleteLater() leaves the old body in place until the event loop runs again; hiding it keeps
    // it from showing or taking layout space beside the new one.
    if (body_) body_->deleteLater(), body_->hide();
    body_ = nullptr;
    shown_ = next;
    if (next == QLatin1String("loading")) {
        body_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
        body_->setFixedHeight(259);
    } else if (next == QLatin1String("empty")) {
        auto* label =
            plainLabel(QStringLiteral("مطلب مشابهی یافت نشد."), 14, 400, theme::color(theme::kOnSurface, 138), this);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedHeight(100);
        body_ = label;
    } else {
        const double w = posterCardWidth(this);
        const double h = posterCardHeight(this);
        // The same rail as the home page's: transparent, dragged and wheeled sideways, padded at both ends.
        auto* rail = new HorizontalRail(int(std::ceil(h)) + 11, 15, std::nullopt, this);
        rail->setObjectName(QStringLiteral("similar-rail"));
        for (const MediaCard& item : controller_->items()) {
            // The fallback texts go into a copy for display. The tap handler captures the
            // untouched item, so the title page is opened with an empty rating, for example, and
            // not with "N/A".
            MediaCard shown = item;
            if (shown.title.isEmpty()) shown.title = QStringLiteral("بدون نام");
            if (shown.rating.isEmpty()) shown.rating = QStringLiteral("N/A");
            if (shown.genres.isEmpty()) shown.genres = {QStringLiteral("نامشخص")};
            auto* card = new MediaPosterCard(MediaPosterCardProps::fromCard(
                                                 shown, [item] { openTitleDetailFromCard(item); }, w),
                                             rail);
            card->setFixedSize(int(w), int(std::ceil(h)));
            rail->addItem(card);
        }
        body_ = rail;
    }
    layout()->addWidget(body_);
}

}  // namespace catalogue
