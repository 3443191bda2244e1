/*
 * Builds the top card of an artist's page: name, likes and photo in a row, with the biography
 * beneath. Everything is read from the controller once, during construction, and no signal is
 * connected to refresh it, so a later change needs a new card. The folded state belongs to the
 * caller too: the link only calls onToggleBio, and the card shows whichever state bioExpanded gave
 * it.
 */
#include "features/catalogue/artists/ArtistHeaderCard.h"

#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/home/ClampedText.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;

// The biography's read-more link: bold accent-red words.
ButtonStyle readMoreStyle() {
    // Changes a local copy, so other text links keep their style.
    ButtonStyle s = buttonStyles::textLink();
    s.foreground = theme::accent();
    s.height = 24;
    s.padding = 2;
    return s;
}
}  // namespace

// The controller must not be null, but it is used only while constructing. onToggleBio must hold a
// callable, since the link calls it directly.
ArtistHeaderCard::ArtistHeaderCard(ArtistController* c, bool bioExpanded, std::function<void()> onToggleBio,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("artist-header"));
    // Without this attribute Qt draws no style sheet background for a QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(theme::styleSheet(u"#artist-header{background:@surface;border-radius:16px;}"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* names = new QVBoxLayout;
    const QString name = c->person().name.isEmpty() ? QStringLiteral("نام هنرمند") : c->person().name;
    auto* nameLine = new FitTextLine(name, 22, 700, theme::color(theme::kOnSurface), this);
    nameLine->setObjectName(QStringLiteral("artist-name"));
    // Towards the photo, as the likes below it.
    nameLine->setAlignment(Qt::AlignTrailing);
    names->addWidget(nameLine);
    auto* likes = new QHBoxLayout;
    likes->addStretch(1);
    likes->addWidget(plainLabel(QString::number(c->likeCount()), 13, 500, theme::color(theme::kOnSurface), this));
    likes->addWidget(new TintedIcon(c->liked() ? QStringLiteral("assets/icons/heart_bold.svg")
                                               : QStringLiteral("assets/icons/heart.svg"),
                                    18, c->liked() ? theme::accent() : theme::color(theme::kOnSurface), this));
    names->addLayout(likes);
    // Takes up the spare height, so name and likes stay at the top beside the 100 high photo.
    names->addStretch(1);
    top->addLayout(names, 1);
    auto* photo = new RemotePicture(this);
    photo->setObjectName(QStringLiteral("artist-photo"));
    photo->setFixedSize(100, 100);
    photo->setCornerRadius(15);
    photo->setFillColour(theme::color(theme::kPlaceholder));
    photo->setAddress(c->person().image);
    // The photo at the far side (the left in a right-to-left page).
    top->insertWidget(-1, photo);
    col->addLayout(top);

    const QString bio = c->biography();
    QString shown = bio.isEmpty() ? QStringLiteral("بیوگرافی این هنرمند هنوز ثبت نشده است.") : bio;
    // The placeholder sentence is drawn fainter than a real biography.
    const QColor ink = bio.isEmpty() ? whiteAt(0.45) : whiteAt(0.8);
    QWidget* text = nullptr;
    // The test uses bio, not the placeholder: 250 code units are shown in full without a link, 251
    // are folded until bioExpanded is set.
    if (!bioExpanded && biographyNeedsReadMore(bio))
        // Folded: five whole lines, the last ending with "…".
        text = new ClampedText(shown, uiFont(13), ink, 5, 1.6, Qt::AlignJustify, this);
    else
        text = new ParagraphText(shown, 13, ink, 1.6, Qt::AlignJustify, this);
    text->setObjectName(QStringLiteral("artist-bio"));
    col->addWidget(text);
    // The link stays when the text is expanded, with its closing caption, so the reader can fold
    // it again.
    if (biographyNeedsReadMore(bio)) {
        auto* link = new StyledButton(bioExpanded ? QStringLiteral("بستن") : QStringLiteral("ادامه مطلب"),
                                      readMoreStyle(), this);
        link->setObjectName(QStringLiteral("artist-read-more"));
        connect(link, &QAbstractButton::clicked, this, [onToggleBio] { onToggleBio(); });
        // Assigned only in this branch, so a short biography leaves it unset by this constructor
        // body.
        readMore_ = link;
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(link);
        col->addLayout(row);
    }
}

}  // namespace catalogue
