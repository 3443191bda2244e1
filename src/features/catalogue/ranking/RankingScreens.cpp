/*
 * Loads the box office and the top-250 lists and draws them as pages. A controller starts its load
 * in its constructor, keeps the items with a loading and an error flag, and emits changed() when
 * they change; its screen answers by rebuilding the whole content from that state. A screen given
 * no controller makes its own in initScreen() and deletes it in its destructor. Top-250 paging
 * cuts the list already loaded, so turning a page sends no request.
 */
#include "features/catalogue/ranking/RankingScreens.h"

#include "core/AppServices.h"
#include "core/ClientPaging.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/media/MediaService.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
using theme::whiteAt;

// A red disc holding a rank in Western digits.
class RankBadge : public QWidget {
public:
    RankBadge(qint64 rank, int size, int fontPx, QWidget* parent) : QWidget(parent), rank_(rank), font_(fontPx) {
        // Both sides are equal, so the ellipse drawn over rect() comes out as a circle.
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::accent());
        p.drawEllipse(QRectF(rect()));
        p.setFont(uiFont(font_, 700));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::number(rank_));
    }

private:
    qint64 rank_;
    int font_;
};
}  // namespace

// --- controllers

BoxOfficeController::BoxOfficeController(MediaService* media, QObject* parent)
    : QObject(parent), media_(media ? media : &*AppServices::instance().mediaService) {
    // The changed() this emits at once reaches nobody, as nothing can be connected during
    // construction; a screen has to draw the first state itself.
    loadBoxOffice();
}

// Serves the first load and the retry alike. The flags are reset and announced before the request,
// so the page shows loading while the answer is awaited; either handler then ends loading and
// announces once more.
void BoxOfficeController::loadBoxOffice() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    QPointer<BoxOfficeController> self(this);
    media_->fetchBoxOffice()
        .then(this,
              [self](const QList<BoxOfficeItem>& items) {
                  if (!self) return;
                  self->items_ = items;
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self] {
            if (!self) return;
            // Rows of an earlier success are dropped, so a failed reload leaves no old items
            // behind the error.
            self->items_.clear();
            self->loading_ = false;
            self->error_ = true;
            Q_EMIT self->changed();
        });
}

Top250Controller::Top250Controller(MediaType type, MediaService* media, QObject* parent)
    : QObject(parent), type_(type), media_(media ? media : &*AppServices::instance().mediaService) {
    loadTop250();
}

// Both work on the loaded items_ with the same page size, so the page count and the slices agree.
int Top250Controller::totalPages() const { return pageCountFor(items_.size(), kPageSize); }
QList<Top250Item> Top250Controller::pageItems() const { return pageSlice(items_, page_, kPageSize); }

void Top250Controller::loadTop250() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    QPointer<Top250Controller> self(this);
    media_->fetchTop250(type_)
        .then(this,
              [self](const QList<Top250Item>& items) {
                  if (!self) return;
                  self->items_ = items;
                  // Back to the first page: a new list may be shorter than the old one, and the
                  // page kept from before might not exist in it.
                  self->page_ = 1;
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self] {
            if (!self) return;
            self->items_.clear();
            self->loading_ = false;
            self->error_ = true;
            Q_EMIT self->changed();
        });
}

// A refused page returns before changed(), so the screen is not rebuilt for nothing. An accepted
// one needs no loading state, since its rows are already in items_.
void Top250Controller::setPage(int n) {
    if (!acceptsPage(n, page_, totalPages())) return;
    page_ = n;
    Q_EMIT changed();
}

// --- views

QWidget* boxOfficeCard(const BoxOfficeItem& item, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("box-office-card"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector by name keeps the background on the card itself; a rule without one would reach
    // the labels inside it as well.
    card->setStyleSheet(QStringLiteral("#box-office-card{background:#252525;border-radius:20px;}"));
    card->setFixedHeight(160);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(15);
    auto* poster = new RemotePicture(card);
    // The card's 160 less the margins of 10 above and below leaves exactly these 140.
    poster->setFixedSize(100, 140);
    poster->setCornerRadius(15);
    poster->setFillColour(QColor(0x42, 0x42, 0x42));
    poster->setAddress(item.image);
    // A child of the poster and in no layout, so it is placed by hand in the poster's coordinates:
    // x is 70 in a width of 100.
    auto* badge = new RankBadge(item.rank, 25, 14, poster);
    // 5 from the top and the right edge of the poster.
    badge->move(100 - 5 - 25, 5);
    row->addWidget(poster);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 5, 0, 5);
    auto* title = plainLabel(item.title, 15, 700, Qt::white, card);
    title->setLayoutDirection(Qt::LeftToRight);
    title->setWordWrap(true);
    // Room for two lines and 2 pixels to spare: a line spacing of 19 gives 40. A longer title gets
    // no third line.
    title->setMaximumHeight(int(QFontMetricsF(title->font()).lineSpacing() * 2 + 2));
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    col->addWidget(title);
    // Adds one row, label at the start and value at the end. The stretch put in before each row
    // shares the free height equally among the gaps above the three rows, and values run left to
    // right whatever the page's direction.
    auto line = [card, col](const QString& label, const QString& value) {
        auto* r = new QHBoxLayout;
        r->addWidget(plainLabel(label, 12, 400, whiteAt(0.7), card));
        r->addStretch(1);
        auto* v = plainLabel(value, 14, 700, Qt::white, card);
        v->setLayoutDirection(Qt::LeftToRight);
        r->addWidget(v);
        col->addStretch(1);
        col->addLayout(r);
    };
    line(QStringLiteral("وضعیت"), item.weeks);
    line(QStringLiteral("امتیاز جهانی"), item.rating);
    line(QStringLiteral("فروش کل"), item.total);
    row->addLayout(col, 1);
    return card;
}

// The picture and the body let mouse events through, so the whole card is one tap area and
// mouseReleaseEvent() hears a click wherever it lands. The bottom margin of 25 is the gap under
// the card, which paintEvent() leaves unpainted.
Top250ItemCard::Top250ItemCard(const Top250Item& item, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), item_(item), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("top250-card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 25);
    col->setSpacing(0);
    auto* image = new RemotePicture(this);
    image->setFixedHeight(200);
    image->setFillColour(QColor(0x21, 0x21, 0x21));
    image->setAddress(item.image);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Not placed here, because the card's width is not known yet; paintEvent() finds it by its
    // object name and moves it.
    auto* badge = new RankBadge(item.rank, 35, 16, image);
    auto* shadow = new QGraphicsDropShadowEffect(badge);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 120));
    badge->setGraphicsEffect(shadow);
    badge->setObjectName(QStringLiteral("rank"));
    col->addWidget(image);
    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(16, 16, 16, 16);
    b->setSpacing(0);
    auto* scores = new QHBoxLayout;
    scores->setSpacing(8);
    // Adds a score followed by its icon. The widgets start out under body, and the layout moves
    // them into scoresBox, whose left-to-right direction keeps the icon to the right of its
    // number.
    auto score = [body, scores](const QString& value, const QString& icon) {
        scores->addWidget(plainLabel(value, 18, 700, Qt::white, body));
        auto* pic = new RemotePicture(body);
        pic->setFixedSize(35, 35);
        pic->setFillColour(Qt::transparent);
        pic->setAddress(icon);
        scores->addWidget(pic);
    };
    auto* scoresBox = new QWidget(body);
    scoresBox->setLayoutDirection(Qt::LeftToRight);
    scoresBox->setLayout(scores);
    score(item.siteScore, QStringLiteral("assets/icons/votekavoro.png"));
    // Comes on top of the layout's own spacing of 8, so the two scores stand 15 apart.
    scores->addSpacing(15 - 8);
    score(item.imdbScore, QStringLiteral("assets/icons/voteimdb.png"));
    scores->addStretch(1);
    b->addWidget(scoresBox);
    b->addSpacing(12);
    auto* title = plainLabel(item.title, 18, 700, Qt::white, body);
    title->setWordWrap(true);
    title->setMaximumHeight(int(QFontMetricsF(title->font()).lineSpacing() * 2 + 2));
    b->addWidget(title);
    b->addSpacing(8);
    auto* desc = new ParagraphText(item.desc, 13, whiteAt(0.7), 1.6, Qt::AlignJustify, body);
    // Three lines at a line height of 1.6: a font height of 20 gives 96. Rounded up, so that a
    // fraction does not cut into the third line.
    desc->setMaximumHeight(int(std::ceil(QFontMetricsF(uiFont(13)).height() * 1.6 * 3)));
    b->addWidget(desc);
    b->addStretch(1);
    col->addWidget(body, 1);
}

// Paints the rounded box short of the bottom gap: a card 420 high gets a box of 395. The badge is
// then set 15 from the top and right, at x 290 on a card 340 wide; the picture fills the card's
// width from its top left corner, so the card's coordinates hold for its child too.
void Top250ItemCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height() - 25), 15, 15);
    p.fillPath(path, QColor(0x20, 0x20, 0x20));
    if (auto* badge = findChild<QWidget*>(QStringLiteral("rank"))) badge->move(width() - 15 - 35, 15);
}

// Only a left release inside the card counts, so dragging off it cancels the tap. The call goes
// through a copy, which keeps the function alive even if the tap destroys the card.
void Top250ItemCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        auto tap = onTap_;
        tap();
    }
}

QWidget* top250Heading(const QString& title, QWidget* parent) {
    // The pill's background covers its whole label, so the free 20 at each side has to come from a
    // layout around it.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(20, 0, 20, 0);
    auto* pill = plainLabel(title, 16, 700, theme::accent(), holder);
    pill->setObjectName(QStringLiteral("top250-heading"));
    pill->setAlignment(Qt::AlignCenter);
    pill->setStyleSheet(QStringLiteral("#top250-heading{background:#303030;border-radius:15px;padding:12px 0;}"));
    auto* shadow = new QGraphicsDropShadowEffect(pill);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 51));
    pill->setGraphicsEffect(shadow);
    row->addWidget(pill);
    return holder;
}

// --- screens

BoxOfficeScreen::BoxOfficeScreen(BoxOfficeController* controller, QWidget* parent)
    : CataloguePage(parent), controller_(controller), own_(!controller) {
    setObjectName(QStringLiteral("box-office"));
}

BoxOfficeScreen::~BoxOfficeScreen() {
    // A controller passed in stays with its owner. If initScreen() never ran, an owned pointer is
    // still null, and deleting null does nothing.
    if (own_) delete controller_;
}

void BoxOfficeScreen::initScreen() {
    // Must come before the connect, which needs a live object. Its constructor has already started
    // the load, and the refresh() at the end draws that state.
    if (own_) controller_ = new BoxOfficeController;
    connect(controller_, &BoxOfficeController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void BoxOfficeScreen::refresh() {
    BoxOfficeController* c = controller_;
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 200);
    col->setSpacing(0);
    col->addWidget(new PageTitle(QStringLiteral("باکس آفیس (جهانی)"), page));
    col->addSpacing(25);
    if (c->error()) {
        // The retry may be pressed after the controller is gone; the guarded pointer then turns it
        // into a no-op.
        QPointer<BoxOfficeController> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               if (ctl) ctl->loadBoxOffice();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات باکس آفیس.")),
                       1);
    } else if (c->items().isEmpty()) {
        // Checked after the error: a load that succeeded without rows shows the same words, but no
        // retry.
        col->addWidget(centredMessage(QStringLiteral("خطا در دریافت اطلاعات باکس آفیس."), 15, whiteAt(0.54)), 1);
    } else {
        auto* list = new QVBoxLayout;
        const int pad = int(horizontalPaddingFor(this));
        list->setContentsMargins(pad, 0, pad, 0);
        list->setSpacing(15);
        // All the cards are made in this one pass, so the cost of a refresh grows with the length
        // of the chart.
        for (const BoxOfficeItem& item : c->items()) list->addWidget(boxOfficeCard(item, page));
        col->addLayout(list);
    }
    col->addStretch(1);
    showContent(page);
}

Top250Screen::Top250Screen(MediaType type, QString title, QString emptyText, Top250Controller* controller,
                           QWidget* parent)
    : CataloguePage(parent), type_(type), title_(std::move(title)), emptyText_(std::move(emptyText)),
      controller_(controller), own_(!controller) {
    // The wire name of the media type keeps the object names of the different lists apart.
    setObjectName(QStringLiteral("top250-") + mediaTypeWireName(type));
}

Top250Screen::~Top250Screen() {
    if (own_) delete controller_;
}

PageDescriptor Top250Screen::pageDescriptor() const { return pages::ranked(mediaTypeWireName(type_), title_); }

// Holds just the cards of the page on show, not of the whole list, and is empty without content. A
// refresh builds new cards, so fetch them again after one.
QList<Top250ItemCard*> Top250Screen::cards() const {
    return content() ? content()->findChildren<Top250ItemCard*>() : QList<Top250ItemCard*>();
}

void Top250Screen::initScreen() {
    if (own_) controller_ = new Top250Controller(type_);
    connect(controller_, &Top250Controller::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

// The order of the checks matters: loading hides everything else, and an error comes before the
// empty test, because a failed load empties the items too.
void Top250Screen::refresh() {
    Top250Controller* c = controller_;
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 120);
    col->setSpacing(0);
    col->addWidget(top250Heading(title_, page));
    col->addSpacing(30);
    if (c->error()) {
        QPointer<Top250Controller> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               if (ctl) ctl->loadTop250();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات")),
                       1);
    } else if (c->items().isEmpty()) {
        col->addWidget(centredMessage(emptyText_, 16, whiteAt(0.7)), 1);
    } else {
        QList<QWidget*> cells;
        // The tap keeps its own copy of the item: pageItems() returns a temporary list that is
        // gone once the loop ends.
        for (const Top250Item& item : c->pageItems())
            cells.append(new Top250ItemCard(item, [item] { openTitleDetail(item.toContentRef()); }));
        auto* holder = new QHBoxLayout;
        // Mobile gets a single column inside the page's side padding; wider windows get a column
        // count fitted to the width, with the grid centred by its margins.
        if (isMobile(this)) {
            const int pad = int(horizontalPaddingFor(this));
            holder->setContentsMargins(pad, 0, pad, 0);
            holder->addWidget(fixedCellGrid(cells, 1, 420, 20, 0, page));
        } else {
            const int side = int(centeringPaddingFor(this));
            holder->setContentsMargins(side, 0, side, 0);
            holder->addWidget(fixedCellGrid(cells, columnsForItemWidth(this, 2, 340, 20, 4), 420, 20, 0, page));
        }
        col->addLayout(holder);
        QPointer<Top250Controller> ctl(c);
        // The bar is given the current numbers only once. A press goes to the controller, and the
        // changed() that follows an accepted page rebuilds cards and bar together.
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
            },
            PaginationBar::Strip::fitted));
    }
    // Takes up the height left over, so short content stays at the top.
    col->addStretch(1);
    showContent(page);
}
