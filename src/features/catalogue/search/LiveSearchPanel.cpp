/*
 * Draws the live search controller's state as a drop-down under the search field. Edits, clears
 * and cancels are passed straight to the controller; its changed() signal comes back to rebuild,
 * which throws the old body away and builds a new one for loading, matches, failure or nothing
 * found. The row and state pointers refer to widgets inside the current body, so they are reset
 * with it. A tap on a match asks for the search to be closed and then pushes the title page.
 */
#include "features/catalogue/search/LiveSearchPanel.h"

#include "features/catalogue/search/LiveSearchController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/TapBox.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <cmath>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace catalogue {

namespace {
QColor red() { return theme::color(theme::kAccent); }
using theme::whiteAt;
// The 75 px poster plus the row's margins of 8 above and below: 91 px. The list's minimum height
// is worked out from it.
constexpr int kRowHeight = 75 + 16;

// A genre chip of a match: red text on dark, a thin red border.
QLabel* genreChip(const QString& text, QWidget* parent) {
    auto* chip = plainLabel(text, 9, 400, theme::color(theme::kDanger), parent);
    // The style sheet below selects by this name, so the two must change together.
    chip->setObjectName(QStringLiteral("live-genre"));
    chip->setFixedHeight(18);
    chip->setStyleSheet(theme::styleSheet(
        u"#live-genre{background:@shade/138;border:0.5px solid @danger/128;border-radius:4px;padding:0 6px;}"));
    return chip;
}

// One match, tappable over its whole area.
QWidget* resultRow(const LiveSearchResult& r, std::function<void()> onTap, QWidget* parent) {
    auto* row = new TapBox(std::move(onTap), parent);
    row->setObjectName(QStringLiteral("live-result"));
    row->setCursor(Qt::PointingHandCursor);
    row->setFixedHeight(kRowHeight);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(15);
    auto* poster = new RemotePicture(row);
    poster->setFixedSize(50, 75);
    poster->setCornerRadius(8);
    poster->setFillColour(theme::color(theme::kPlaceholder));
    poster->setAddress(r.image);
    h->addWidget(poster);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    auto* ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(5);
    auto* logo = new RemotePicture(row);
    logo->setFixedSize(30, 15);
    logo->setFillColour(Qt::transparent);
    logo->setAddress(QStringLiteral("assets/icons/voteimdb.png"));
    ratingRow->addWidget(logo);
    ratingRow->addWidget(plainLabel(r.rating, 11, 700, theme::color(theme::kOnSurface), row));
    ratingRow->addStretch(1);
    col->addLayout(ratingRow);
    auto* title = plainLabel(r.title, 14, 700, theme::color(theme::kOnSurface), row);
    title->setObjectName(QStringLiteral("live-title"));
    title->setLayoutDirection(Qt::LeftToRight);
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // A label normally asks for the full width of its text; ignoring that hint keeps a long title
    // from widening the row and leaves its width to the layout.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's own text gets shortened, so the whole title is kept here for ElidingTitles to
    // start from.
    title->setProperty("fullTitle", r.title);
    col->addWidget(title);
    auto* year = plainLabel(r.year, 11, 400, theme::color(theme::kOnSurface, 138), row);
    // The panel runs right to left, where Qt mirrors AlignRight to the left edge; AlignAbsolute
    // keeps the year on the real right.
    year->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    col->addWidget(year);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(5);
    // At most the first two genres; mid() gives fewer when the list is shorter.
    for (const QString& g : r.genres.mid(0, 2)) chips->addWidget(genreChip(g, row));
    chips->addStretch(1);
    auto* strip = new QWidget(row);
    // Fixed, so a match without genres still keeps the chips' place and its other texts sit as in
    // the rows around it.
    strip->setFixedHeight(18);
    strip->setLayout(chips);
    chips->setContentsMargins(0, 0, 0, 0);
    col->addWidget(strip);
    h->addLayout(col, 1);
    // Lets clicks on the poster, texts and chips fall through to the TapBox. It has to come after
    // the last child is made, since it reaches only those that exist by now.
    for (QWidget* w : row->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

// Elides a one-line label to its width.
class ElidingTitles : public QObject {
public:
    using QObject::QObject;
    // Works from the stored full title at each resize, so a label that grows gets its words back.
    // Returning false leaves the event to the label itself.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            if (auto* l = qobject_cast<QLabel*>(o)) {
                const QString full = l->property("fullTitle").toString();
                l->setText(QFontMetrics(l->font()).elidedText(full, Qt::ElideRight, std::max(0, l->width())));
            }
        return false;
    }
};
}  // namespace

LiveSearchPanel::LiveSearchPanel(LiveSearchController* controller, QWidget* parent)
    : LiveSearchSurface(parent), controller_(controller) {
    // A controller without a parent becomes the panel's child and is deleted with it; one that has
    // a parent stays with that owner.
    if (!controller_->parent()) controller_->setParent(this);
    setObjectName(QStringLiteral("live-search-panel"));
    setLayoutDirection(Qt::RightToLeft);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 5);
    shadow->setColor(theme::color(theme::kShade, 128));
    setGraphicsEffect(shadow);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(controller_, &LiveSearchController::changed, this, &LiveSearchPanel::rebuild);
    // Builds the first body from what the controller already holds, without waiting for a signal.
    // A fresh controller is neither loading nor failed and has no matches, so the panel starts
    // with the empty text.
    rebuild();
}

void LiveSearchPanel::onLiveSearchChanged(const QString& text) { controller_->onLiveSearchChanged(text); }
void LiveSearchPanel::clearLiveSearch() { controller_->clearLiveSearch(); }
void LiveSearchPanel::cancelPendingSearch() { controller_->stopPending(); }

QList<QWidget*> LiveSearchPanel::resultRows() const { return rows_; }

// Takes a reference, so the caller's match must outlive the close signal; the row handlers pass a
// copy of their own. Nothing is pushed when createPage gives no page.
void LiveSearchPanel::openLiveSearchResult(const LiveSearchResult& result) {
    Q_EMIT closeRequested();
    const ContentRef content = contentRefFromLiveResult(result);
    PageArgs args;
    args.id = QString::number(result.id);
    args.data = content.raw();
    if (QWidget* page = createPage(routes::titleDetail, args)) appNavigation().pushPage(page);
}

void LiveSearchPanel::rebuild() {
    if (body_) {
        // Hidden at once because deletion waits for the event loop. Deleting directly would be
        // wrong here: the retry callback of a widget in the old body leads through the
        // controller's changed() back into this method, and that widget must outlive its own call.
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    // These point into the old body, and showsSpinner and showsEmptyText answer by testing them
    // for null.
    spinner_ = empty_ = showAll_ = nullptr;
    rows_.clear();
    auto* col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QList<LiveSearchResult>& results = controller_->results();
    // Loading is tested first because the controller keeps the previous matches during a new
    // request; the spinner has to win over them.
    if (controller_->loading()) {
        auto* spin = new PageLoadingIndicator(red(), body_);
        spin->setFixedHeight(48 + 40);
        spinner_ = spin;
        col->addWidget(spin);
    } else if (!results.isEmpty()) {
        auto* scroll = new QScrollArea(body_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral(
            "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
        auto* list = new QWidget;
        auto* l = new QVBoxLayout(list);
        l->setContentsMargins(10, 10, 10, 10);
        l->setSpacing(0);
        // Owned by the list, so the filter goes away together with the labels it watches.
        auto* elide = new ElidingTitles(list);
        // Eight matches give 5 rows, two give 2.
        const int shown = int(std::min<qsizetype>(results.size(), kMaxRows));
        QPointer<LiveSearchPanel> self(this);
        for (int i = 0; i < shown; ++i) {
            if (i > 0) {
                auto* divider = new QWidget(list);
                divider->setFixedHeight(1);
                divider->setAttribute(Qt::WA_StyledBackground);
                divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/13;"));
                l->addWidget(divider);
            }
            // The handler keeps its own copy, because a later answer replaces the controller's
            // list.
            const LiveSearchResult r = results[i];
            QWidget* row = resultRow(
                r,
                [self, r] {
                    if (self) self->openLiveSearchResult(r);
                },
                list);
            if (auto* title = row->findChild<QLabel*>(QStringLiteral("live-title"))) title->installEventFilter(elide);
            rows_.append(row);
            l->addWidget(row);
        }
        scroll->setWidget(list);
        // setWidget turns on background filling for the list, so this must follow it; otherwise
        // the list would cover the panel's painted surface.
        list->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setObjectName(QStringLiteral("live-results"));
        // Margins of 20, the rows and a 1 px divider between them, capped at 400 - 45 = 355 so the
        // show-all row still fits. Three rows need 20 + 273 + 2 = 295; five would need 479 and get
        // 355, and the rest scrolls.
        scroll->setMinimumHeight(std::min(kMaxHeight - 45, 20 + shown * kRowHeight + (shown - 1)));
        col->addWidget(scroll, 1);
    } else if (controller_->error()) {
        // A search that could not be done is not "no results".
        QPointer<LiveSearchController> controller(controller_);
        auto* failed = new LoadFailedView(
            [controller] {
                if (controller) controller->retryLiveSearch();
            },
            QStringLiteral("جستجو انجام نشد؛ ارتباط با سرور برقرار نشد"), true, body_);
        failed->setObjectName(QStringLiteral("live-failed"));
        col->addWidget(failed);
    } else {
        // The 20 around the text belong to a box of its own: a label's own
        // margins are reset by the style once it is parented.
        auto* box = new QWidget(body_);
        auto* around = new QVBoxLayout(box);
        around->setContentsMargins(20, 20, 20, 20);
        auto* text = plainLabel(QStringLiteral("نتیجه‌ای یافت نشد"), 14, 400,
                                theme::color(theme::kOnSurface, 138), box);
        text->setObjectName(QStringLiteral("live-empty"));
        text->setAlignment(Qt::AlignCenter);
        around->addWidget(text);
        empty_ = text;
        col->addWidget(box);
    }
    // Apart from the chain above on purpose of the loading case: matches held from the previous
    // search keep this row under the spinner. After a failure the controller's list is empty, so
    // the row is absent.
    if (!results.isEmpty()) {
        auto* all = new TapBox([this] { Q_EMIT showAllRequested(); }, body_);
        all->setObjectName(QStringLiteral("live-show-all"));
        all->setCursor(Qt::PointingHandCursor);
        all->setFixedHeight(45);
        all->setAttribute(Qt::WA_StyledBackground);
        all->setStyleSheet(theme::styleSheet(u"#live-show-all{background:@accent/26;border-top:1px solid @accent/77;"
                                             "border-bottom-left-radius:15px;border-bottom-right-radius:15px;}"));
        auto* h = new QHBoxLayout(all);
        auto* label = plainLabel(QStringLiteral("مشاهده تمام عناوین"), 13, 700, red(), all);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(label);
        showAll_ = all;
        col->addWidget(all);
    }
    column_->addWidget(body_);
    body_->show();
    // Comes after the new body is in place, because whoever reacts to either call and asks for
    // sizeHint must measure that body and not the old one.
    updateGeometry();
    Q_EMIT sizeChanged();
}

// The height follows the body up to the cap: the spinner alone gives 88, with the show-all row 88
// + 45 = 133. The 60 serves only while there is no body.
QSize LiveSearchPanel::sizeHint() const {
    const int h = body_ ? body_->sizeHint().height() : 60;
    return {400, std::min(kMaxHeight, h)};
}

void LiveSearchPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(whiteAt(0.1), 1));
    p.setBrush(theme::color(theme::kSurfaceRaised));
    // The half pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // widget, where it would otherwise be cut at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
}

}  // namespace catalogue
