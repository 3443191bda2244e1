#include "features/catalogue/artists/ArtistCard.h"

#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

ArtistCard::ArtistCard(const PersonRef& person, std::function<void(const PersonRef&)> onTap, QWidget* parent)
    : QWidget(parent), person_(person), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("artist-card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* photo = new RemotePicture(this);
    photo->setCornerRadius(15);
    photo->setFillColour(theme::color(theme::kControl));
    photo->setAddress(person.image);
    photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(photo);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(theme::color(theme::kShade, 140));
    photo->setGraphicsEffect(shadow);
    col->addWidget(photo, 1);
    auto* caption = new QWidget(this);
    caption->setFixedHeight(45);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cap = new QVBoxLayout(caption);
    cap->setContentsMargins(2, 2, 2, 2);
    cap->setSpacing(1);
    auto* name = new FitTextLine(person.name, 13, 700, theme::color(theme::kOnSurface), caption);
    cap->addWidget(name);
    auto* role = plainLabel(person.role, 11, 400, whiteAt(0.55), caption);
    role->setAlignment(Qt::AlignCenter);
    cap->addWidget(role);
    col->addWidget(caption);
}

void ArtistCard::paintEvent(QPaintEvent*) {}

void ArtistCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        auto tap = onTap_;
        tap(person_);
    }
}

}  // namespace catalogue
