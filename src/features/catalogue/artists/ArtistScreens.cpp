/*
 * Implements the people lists and the artist page they lead to. A grid page draws one card per
 * person of the controller's current page; a tap on a card goes through openArtistPage(), which
 * packs the person into page arguments and pushes the page made from them. Both kinds of screen
 * follow one cycle: initScreen() subscribes refresh() to the controller and to the responsive
 * scope, refresh() rebuilds the whole widget tree from the controller's state, and user input goes
 * back to the controller, whose change signal starts the next round.
 */
#include "features/catalogue/artists/ArtistScreens.h"

#include "core/MediaCard.h"
#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/home/ClampedText.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
using theme::whiteAt;

// The liked state is fixed at construction, so a changed like becomes visible through the new
// button that ArtistScreen::refresh() creates.
class HeartButton : public QAbstractButton {
public:
    HeartButton(bool liked, QWidget* parent) : QAbstractButton(parent), liked_(liked) {
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(whiteAt(0.2), 1));
        p.setBrush(theme::color(theme::kSurfaceField));
        // A 1 pixel pen is centred on its path, so the half pixel inset keeps the border inside
        // the widget: in the 40 by 40 button the path runs from 0.5 to 39.5 and the stroke covers
        // 0 to 40.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // The icon is centred: 10 of margin, 20 of icon and 10 of margin make up the fixed 40.
        drawTintedSvg(p, QRectF(10, 10, 20, 20),
                      liked_ ? QStringLiteral("assets/icons/heart_bold.svg") : QStringLiteral("assets/icons/heart.svg"),
                      liked_ ? theme::accent() : theme::color(theme::kOnSurface));
    }

private:
    bool liked_;
};

class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
    }
    // Measured with the same font that paintEvent() uses; change both together or the text may be
    // cut. The extra 4 also covers the fraction lost by int(): an advance of 60.7 gives a width of
    // 64.
    QSize sizeHint() const override { return {int(QFontMetricsF(uiFont(13, 700)).horizontalAdvance(text())) + 4, 24}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(uiFont(13, 700));
        p.setPen(theme::accent());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};
}  // namespace

// --- ArtistCard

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
    // The picture and the caption let mouse events through, so press and release arrive at the
    // card itself, where the tap is handled.
    photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(photo);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(theme::color(theme::kShade, 140));
    // The widget takes ownership of the effect, so it goes away with the photo.
    photo->setGraphicsEffect(shadow);
    // The photo has the stretch and the caption a fixed height, so the photo takes what is left: a
    // card 214 high gives it 214 - 45 - 4 = 165.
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

// The child widgets draw everything visible, so the card itself paints nothing.
void ArtistCard::paintEvent(QPaintEvent*) {}

void ArtistCard::mouseReleaseEvent(QMouseEvent* e) {
    // A tap counts on release and within the card, so a user can cancel it by dragging out before
    // letting go.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        // The callable is copied to the stack, so the running function does not depend on onTap_
        // staying alive if the tap leads to the card's removal.
        auto tap = onTap_;
        tap(person_);
    }
}

void openArtistPage(const PersonRef& person) {
    PageArgs args;
    args.id = QString::number(person.id);
    args.text = person.name;
    // The whole person travels along as JSON beside the id and name, so what the list already
    // knows, such as the photo address, can go with the page request.
    args.data = person.toJson();
    // createPage() may give null, in which case nothing is pushed and the current page stays.
    if (QWidget* page = createPage(routes::artist, args))
        appNavigation().pushPage(page, NavigationService::PushOptions{false, 150});
}

// --- PeopleGridPage

PeopleGridPage::PeopleGridPage(PageDescriptor descriptor, QString role, QString title, QString emptyText,
                               ArtistsListController* controller, QWidget* parent)
    : CataloguePage(parent), descriptor_(std::move(descriptor)), role_(std::move(role)), title_(std::move(title)),
      emptyText_(std::move(emptyText)), controller_(controller) {
    // Gives names such as "people-actor", which keep the two lists apart although they share this
    // class.
    setObjectName(QStringLiteral("people-") + role_);
}

PeopleGridPage::~PeopleGridPage() = default;

QList<ArtistCard*> PeopleGridPage::cards() const {
    // Empty before there is content, and also while the page shows the spinner, the failure view
    // or the empty text, since cards are created in the grid branch alone.
    return content() ? content()->findChildren<ArtistCard*>() : QList<ArtistCard*>();
}

void PeopleGridPage::initScreen() {
    connect(controller_, &ArtistsListController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller starts loading in its own constructor, so its first change signal came before
    // this connection; the direct call draws whatever state it has reached by now.
    refresh();
}

// Title and sort control are built in every state, so the order can be changed even during loading
// or after a failure. Below them comes the first state that applies: loading, error, empty, grid.
// Loading must be tested before empty, or a first load would briefly claim that nobody was found.
void PeopleGridPage::refresh() {
    ArtistsListController* c = controller_;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 100);
    col->setSpacing(0);
    col->addWidget(new PageTitle(title_, page));
    col->addSpacing(20);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(20, 0, 20, 0);
    // The callbacks below may run after the controller is gone, so they hold a guarded pointer and
    // test it on each call, also inside the sheet's own callback, which runs later than the one
    // that opened it.
    QPointer<ArtistsListController> ctl(c);
    controls->addWidget(dropdownButton(
        QStringLiteral("مرتب سازی"),
        [ctl] {
            if (!ctl) return;
            showSortSheet(
                ctl->sort(),
                [ctl](const QString& label) {
                    if (ctl) ctl->setSort(label);
                },
                ctl->sortLabels());
        },
        page, QStringLiteral("assets/icons/sort-arrow-down.svg")));
    controls->addStretch(1);
    col->addLayout(controls);
    if (c->loading()) {
        auto* spin = new PageLoadingIndicator(theme::accent(), page);
        spin->setMinimumHeight(240);
        col->addWidget(spin, 1);
    } else if (c->error()) {
        QPointer<ArtistsListController> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               // A retry clears the error and signals a change before the request
                               // is answered, so the spinner replaces the failure view at once.
                               if (ctl) ctl->loadArtists();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات")),
                       1);
    } else if (c->items().isEmpty()) {
        col->addWidget(centredMessage(emptyText_, 15, theme::color(theme::kOnSurface)), 1);
    } else {
        const int pad = int(horizontalPaddingFor(this));
        const int columns = columnsForItemWidth(this, 3, 130, 15);
        // The 15 is the same column gap that goes to fixedCellGrid(); keep the two equal. With 455
        // of inner width and 3 columns a cell is (455 - 30) / 3 = 141.67 wide and int(141.67 /
        // 0.7) = 202 high.
        const double cellWidth = (innerContentWidthOf(this) - 15.0 * (columns - 1)) / columns;
        QList<QWidget*> cards;
        for (const PersonRef& p : c->pageItems()) cards.append(new ArtistCard(p, openArtistPage));
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(pad, 20, pad, 20);
        holder->addWidget(fixedCellGrid(cards, columns, int(cellWidth / 0.7), 15, 20, page));
        col->addLayout(holder);
        col->addWidget(new PaginationBar(
            c->page(), c->totalPages(),
            [ctl](int n) {
                if (ctl) ctl->setPage(n);
            },
            [ctl] {
                if (ctl) ctl->previousPage();
            },
            [ctl] {
                if (ctl) ctl->nextPage();
            }));
    }
    // Takes up spare height at the bottom, so short content stays at the top of the page.
    col->addStretch(1);
    showContent(page);
}

// The role given here goes into the widget's name and does not select people: the request uses the
// role the controller was built with, so the caller must pass a controller made for actors.
ActorsScreen::ActorsScreen(ArtistsListController* controller)
    : PeopleGridPage(pages::actors(), QStringLiteral("actor"), QStringLiteral("بازیگران"),
                     QStringLiteral("هیچ بازیگری یافت نشد."), controller) {}

// As with the actors, the controller must have been made for the matching role.
DirectorsScreen::DirectorsScreen(ArtistsListController* controller)
    : PeopleGridPage(pages::directors(), QStringLiteral("director"), QStringLiteral("کارگردانان"),
                     QStringLiteral("هیچ کارگردانی یافت نشد."), controller) {}

// --- ArtistHeaderCard

ArtistHeaderCard::ArtistHeaderCard(ArtistController* c, bool bioExpanded, std::function<void()> onToggleBio,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("artist-header"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the rounded surface would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(theme::styleSheet(u"#artist-header{background:@surface;border-radius:16px;}"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* names = new QVBoxLayout;
    // An empty name is replaced by a generic text, so the line never collapses to nothing.
    const QString name = c->person().name.isEmpty() ? QStringLiteral("نام هنرمند") : c->person().name;
    auto* nameLine = new FitTextLine(name, 22, 700, theme::color(theme::kOnSurface), this);
    nameLine->setObjectName(QStringLiteral("artist-name"));
    // Towards the photo, as the likes below it.
    nameLine->setAlignment(Qt::AlignTrailing);
    names->addWidget(nameLine);
    auto* likes = new QHBoxLayout;
    // The leading stretch pushes the count and the heart to the trailing end, next to the photo.
    likes->addStretch(1);
    likes->addWidget(plainLabel(QString::number(c->likeCount()), 13, 500, theme::color(theme::kOnSurface), this));
    // This heart is an indicator without a click handler; liking is done by the button that
    // ArtistScreen places below the header.
    likes->addWidget(new TintedIcon(c->liked() ? QStringLiteral("assets/icons/heart_bold.svg")
                                               : QStringLiteral("assets/icons/heart.svg"),
                                    18, c->liked() ? theme::accent() : theme::color(theme::kOnSurface), this));
    names->addLayout(likes);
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
    const QColor ink = bio.isEmpty() ? whiteAt(0.45) : whiteAt(0.8);
    QWidget* text = nullptr;
    // The test gets the biography itself and not the text shown, and is repeated below for the
    // link, so folded text always comes with a link to unfold it.
    if (!bioExpanded && biographyNeedsReadMore(bio))
        // Folded: five whole lines, the last ending with "…".
        text = new ClampedText(shown, uiFont(13), ink, 5, 1.6, Qt::AlignJustify, this);
    else
        text = new ParagraphText(shown, 13, ink, 1.6, Qt::AlignJustify, this);
    text->setObjectName(QStringLiteral("artist-bio"));
    col->addWidget(text);
    // The link does not depend on bioExpanded, since an unfolded biography needs it too, then as
    // the way to close it. For a short biography readMore_ stays null.
    if (biographyNeedsReadMore(bio)) {
        auto* link = new LinkButton(bioExpanded ? QStringLiteral("بستن") : QStringLiteral("ادامه مطلب"), this);
        link->setObjectName(QStringLiteral("artist-read-more"));
        // The card does not fold itself: it reports the click, and its owner flips the flag and
        // builds a new card. The callback must hold a function, as calling an empty std::function
        // throws.
        connect(link, &QAbstractButton::clicked, this, [onToggleBio] { onToggleBio(); });
        readMore_ = link;
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(link);
        col->addLayout(row);
    }
}

// --- ArtistScreen

ArtistScreen::ArtistScreen(PersonRef person, ArtistController* controller, QWidget* parent)
    : CataloguePage(parent), person_(std::move(person)), controller_(controller) {
    setObjectName(QStringLiteral("artist-screen"));
}

ArtistScreen::~ArtistScreen() = default;

PageDescriptor ArtistScreen::pageDescriptor() const { return pages::artistDetail(person_.id, person_.name); }

QList<MediaPosterCard*> ArtistScreen::workCards() const {
    // Finds cards at any depth below the content; the list is empty while there is none or while
    // no works are shown.
    return content() ? content()->findChildren<MediaPosterCard*>() : QList<MediaPosterCard*>();
}

void ArtistScreen::initScreen() {
    // A single slot serves data changes and layout changes alike, because refresh() reads both the
    // controller and the current width.
    connect(controller_, &ArtistController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void ArtistScreen::refresh() {
    ArtistController* c = controller_;
    // Reset before the loading check, since that branch returns early and would otherwise leave
    // pointers into the previous page.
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
            // The flag outlives the header card, so the choice survives later rebuilds, such as
            // those after a like or a page change.
            self->bioExpanded_ = !self->bioExpanded_;
            // Queued because the clicked link belongs to the page that refresh() replaces; the
            // signal has to finish first. The inner check covers a screen that closes in between.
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
    auto* like = new HeartButton(c->liked(), page);
    like->setObjectName(QStringLiteral("artist-like"));
    like_ = like;
    QPointer<ArtistController> ctl(c);
    connect(like, &QAbstractButton::clicked, this, [self, ctl] {
        if (!ctl) return;
        // The continuation runs in the screen's thread, where widgets may be touched, and tests
        // both pointers again because either object may be gone by the time the answer arrives.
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

    // The error is tested before the empty list, so a failed request is not reported as an artist
    // without works. Header and controls above stay in both cases.
    if (c->error()) {
        col->addWidget(centredMessage(QStringLiteral("خطا در دریافت اطلاعات"), 15, theme::color(theme::kOnSurface)), 1);
    } else if (c->works().isEmpty()) {
        col->addWidget(centredMessage(QStringLiteral("عنوانی یافت نشد."), 15, theme::color(theme::kOnSurface)), 1);
    } else {
        const int side = int(centeringPaddingFor(this));
        const int columns = gridColumnsOf(this);
        // What remains after the paddings and gaps is shared by the columns: 1000 wide, side 30
        // and 5 columns give (1000 - 60 - 60) / 5 = 176, and a height of int(176 * 1.61875) = 284.
        const double width = (contentWidthOf(this) - 2.0 * side - 15.0 * (columns - 1)) / columns;
        QList<QWidget*> cells;
        for (const MediaCard& work : c->pageItems()) {
            // The card shows a copy with a filler genre where none is known, while the tap opens
            // the original work.
            MediaCard shown = work;
            if (shown.genres.isEmpty()) shown.genres = {QStringLiteral("نامشخص")};
            cells.append(
                new MediaPosterCard(MediaPosterCardProps::fromCard(shown, [work] { openTitleDetailFromCard(work); })));
        }
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(side, 0, side, 0);
        holder->addWidget(fixedCellGrid(cells, columns, int(width * 1.61875), 15, 20, page));
        col->addLayout(holder);
        col->addWidget(new PaginationBar(
            c->page(), c->totalPages(),
            [ctl](int n) {
                if (ctl) ctl->setPage(n);
            },
            [ctl] {
                if (ctl) ctl->previousPage();
            },
            [ctl] {
                if (ctl) ctl->nextPage();
            }));
    }
    col->addStretch(1);
    showContent(page);
}
