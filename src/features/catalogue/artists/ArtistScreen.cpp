/*
 * Draws an artist's page from the state of its controller. initScreen() ties the controller's
 * change signal and the responsive scope to refresh(), which builds a new widget tree instead of
 * patching the old one: the loading page while data is on its way, otherwise header, like button
 * and works type control, then an error text, an empty text or the grid of works with its
 * pagination bar. Clicks go to the controller, and its change signal brings the next refresh().
 * Whether the biography is unfolded is kept in the screen, since the header card showing it is
 * rebuilt.
 */
#include "features/catalogue/artists/ArtistScreen.h"

#include "core/MediaCard.h"
#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistHeaderCard.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;

// The artist's like button: a dark rounded square with a heart, red and filled once liked.
ButtonStyle heartStyle(bool liked) {
    ButtonStyle s;
    s.fill = theme::color(theme::kSurfaceField);
    s.border = whiteAt(0.2);
    s.radius = 10;
    s.icon = liked ? QStringLiteral("assets/icons/heart_bold.svg") : QStringLiteral("assets/icons/heart.svg");
    s.foreground = liked ? theme::accent() : theme::color(theme::kOnSurface);
    return s;
}
}  // namespace

ArtistScreen::ArtistScreen(PersonRef person, ArtistController* controller, QWidget* parent)
    : CataloguePage(parent), person_(std::move(person)), controller_(controller) {
    setObjectName(QStringLiteral("artist-screen"));
}

ArtistScreen::~ArtistScreen() = default;

PageDescriptor ArtistScreen::pageDescriptor() const { return pages::artistDetail(person_.id, person_.name); }

QList<MediaPosterCard*> ArtistScreen::workCards() const {
    // The search is recursive, so it finds cards nested inside the grid; without content the list
    // is empty.
    return content() ? content()->findChildren<MediaPosterCard*>() : QList<MediaPosterCard*>();
}

void ArtistScreen::initScreen() {
    connect(controller_, &ArtistController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void ArtistScreen::refresh() {
    ArtistController* c = controller_;
    // Both point into the page about to be replaced, so they are cleared first; during loading
    // they stay null, and callers of header() and likeButton() must allow for that.
    header_ = nullptr;
    like_ = nullptr;
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 100);
    col->setSpacing(20);
    const int pad = int(horizontalPaddingFor(this));
    QPointer<ArtistScreen> self(this);
    auto* headerBox = new QHBoxLayout;
    headerBox->setContentsMargins(pad, 0, pad, 0);
    header_ = new ArtistHeaderCard(
        c, bioExpanded_,
        [self] {
            if (!self) return;
            self->bioExpanded_ = !self->bioExpanded_;
            // The click comes from a link inside the header that refresh() replaces, so the
            // rebuild is queued until the click handler has returned.
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self) self->refresh();
                },
                Qt::QueuedConnection);
        },
        page);
    headerBox->addWidget(header_);
    col->addLayout(headerBox);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(pad, 0, pad, 0);
    auto* like = new StyledButton(QString(), heartStyle(c->liked()), page);
    like->setFixedSize(40, 40);
    like->setObjectName(QStringLiteral("artist-like"));
    like_ = like;
    QPointer<ArtistController> ctl(c);
    connect(like, &QAbstractButton::clicked, this, [self, ctl] {
        if (!ctl) return;
        // The screen is the context, so the answer is handled on its thread. False asks for a
        // login; true shows a message if the artist is now liked, and removing a like stays
        // silent.
        ctl->toggleArtistLike().then(self, [self, ctl](bool done) {
            if (!self) return;
            if (!done)
                showSnack(self, artisttexts::kLikeNeedsLogin);
            else if (ctl && ctl->liked())
                showSnack(self, artisttexts::kLikeKeptHereOnly);
        });
    });
    controls->addWidget(like);
    controls->addStretch(1);
    controls->addWidget(dropdownButton(
        QStringLiteral("نوع نمایش"),
        [ctl] {
            if (!ctl) return;
            showSortSheet(
                ctl->worksType(),
                [ctl](const QString& label) {
                    if (ctl) ctl->setWorksType(label);
                },
                ctl->worksTypeLabels());
        },
        page));
    col->addLayout(controls);

    if (c->error()) {
        col->addWidget(centredMessage(QStringLiteral("خطا در دریافت اطلاعات"), 15, theme::color(theme::kOnSurface)), 1);
    } else if (c->works().isEmpty()) {
        col->addWidget(centredMessage(QStringLiteral("عنوانی یافت نشد."), 15, theme::color(theme::kOnSurface)), 1);
    } else {
        const int side = int(centeringPaddingFor(this));
        const int columns = gridColumnsOf(this);
        // The side paddings and the gaps between columns come off before dividing: 800 wide, side
        // 20 and 4 columns give (800 - 40 - 45) / 4 = 178.75, and a cell height of int(178.75 *
        // 1.61875) = 289.
        const double width = (contentWidthOf(this) - 2.0 * side - 15.0 * (columns - 1)) / columns;
        QList<QWidget*> cells;
        for (const MediaCard& work : c->pageItems()) {
            // The placeholder genre goes into a copy for display; the tap handler captures the
            // untouched work, so the detail page never receives the invented genre.
            MediaCard shown = work;
            if (shown.genres.isEmpty()) shown.genres = {QStringLiteral("نامشخص")};
            cells.append(
                new MediaPosterCard(MediaPosterCardProps::fromCard(shown, [work] { openTitleDetailFromCard(work); })));
        }
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(side, 0, side, 0);
        holder->addWidget(fixedCellGrid(cells, columns, int(width * 1.61875), 15, 20, page));
        col->addLayout(holder);
        col->addWidget(paginationBarFor(c));
    }
    col->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
