/*
 * Builds the filter sheet's widgets, sends taps and typing to the controller, and redraws from the
 * controller's state when it signals a change. Choices stay in the controller until apply or clear
 * reads a genre and minimum from it and hands them to the callback. A redraw takes one of two
 * paths: a changed choice recolours the existing chips, while a changed genre list or loading
 * state replaces the whole genre area. The functions at the end make a sheet, wrap the caller's
 * callback and present the result. They share one repository provider, read when a sheet is made,
 * so it has to be set before that.
 */
#include "features/catalogue/filter/AdvancedFilterSheet.h"

#include "features/catalogue/filter/AdvancedFilterSheetController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"

#include <cmath>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace catalogue {

namespace {
constexpr QRgb kPanel = theme::kSurfaceRaised;
constexpr double kTopRadius = 20;
QColor redAt(double a) {
    QColor c = theme::accent();
    c.setAlphaF(a);
    return c;
}
using theme::whiteAt;

// The genre cells: 3, 4 or 5 columns by device type, 10 px apart both ways,
// each 2.5 times as wide as high.
class GenreGrid : public QWidget {
public:
    explicit GenreGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The grid becomes the cell's parent and so its owner. No geometry is set here: a cell gets
    // its place in the next resize, so cells are added before the grid is laid out.
    void add(FilterChip* cell) {
        cell->setParent(this);
        cells_.append(cell);
    }
    const QList<FilterChip*>& cells() const { return cells_; }
    int columns() const {
        switch (deviceTypeOf(this)) {
        case DeviceType::mobile: return 3;
        case DeviceType::tablet: return 4;
        case DeviceType::desktop: return 5;
        }
        // Reached only by a value outside the enumerators; it keeps the column count above zero,
        // which arrange divides by.
        return 3;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return arrange(w, false); }
    QSize sizeHint() const override { return {400, heightForWidth(width() > 0 ? width() : 400)}; }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    // Measures and places with the same arithmetic, so the height reported to the layout matches
    // the rows that resizeEvent lays out. With w = 320 and 3 columns, a cell is (320 - 20) / 3 =
    // 100 wide and 40 high; 7 cells need 3 rows, 3 * 40 + 2 * 10 = 140 px.
    int arrange(int w, bool apply) const {
        if (cells_.isEmpty()) return 0;
        const int cols = columns();
        // A width smaller than the gaps would make the cell width negative, hence the floor of 1.
        const double cw = std::max(1.0, (w - 10.0 * (cols - 1)) / cols);
        const int ch = int(std::round(cw / 2.5));
        // Integer division rounded up, so a part-filled last row counts: (7 + 2) / 3 = 3.
        const int rows = int((cells_.size() + cols - 1) / cols);
        if (apply) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            for (int i = 0; i < cells_.size(); ++i) {
                // Offsets stay fractional until setGeometry, so rounding errors do not add up
                // across the columns.
                const double off = (i % cols) * (cw + 10);
                // Right to left mirrors the offset, which puts the first cell at the right edge:
                // at w = 320, offsets 0, 110 and 220 become 220, 110 and 0.
                const double x = rtl ? w - off - cw : off;
                cells_[i]->setGeometry(int(std::round(x)), (i / cols) * (ch + 10), int(std::round(cw)), ch);
            }
        }
        return rows * ch + (rows - 1) * 10;
    }
    QList<FilterChip*> cells_;
};

QLabel* caption(const QString& text, QWidget* parent) { return plainLabel(text, 14, 600, whiteAt(0.7), parent); }
}  // namespace

// --- FilterChip

FilterChip::FilterChip(QString text, bool selected, Look look, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), selected_(selected), look_(look), onTap_(std::move(onTap)) {
    setObjectName(look == Look::imdb ? QStringLiteral("imdb-chip") : QStringLiteral("genre-cell"));
    setCursor(Qt::PointingHandCursor);
    // Genre cells get no fixed height, since GenreGrid sets theirs from the column width.
    if (look == Look::imdb) setFixedHeight(36);
}

void FilterChip::setSelected(bool selected) {
    // The sheet calls this for its chips on a change of choice, so unchanged chips skip the
    // repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

// Measured at one weight, 600, although the text is painted at 500 or 700, so that selecting a
// chip does not change its width and shift its neighbours.
QSize FilterChip::sizeHint() const { return {QFontMetrics(uiFont(13, 600)).horizontalAdvance(text_) + 32, 36}; }

void FilterChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected_) {
        p.setPen(QPen(theme::accent(), 1));
        p.setBrush(redAt(look_ == Look::imdb ? 0.15 : 0.20));
    } else {
        p.setPen(QPen(whiteAt(0.1), 1));
        p.setBrush(theme::color(theme::kSurface));
    }
    p.drawRoundedRect(r, 10, 10);
    p.setFont(uiFont(13, selected_ ? 700 : 500));
    p.setPen(selected_ ? (look_ == Look::imdb ? theme::color(theme::kOnSurface) : theme::accent()) : whiteAt(0.6));
    // Leaves 4 px free on each side; a genre name too long for its cell ends in an ellipsis.
    const QString shown = QFontMetrics(p.font()).elidedText(text_, Qt::ElideRight, width() - 8);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void FilterChip::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    // Accepting keeps the press from passing on to the parent widgets.
    e->accept();
}

void FilterChip::mouseReleaseEvent(QMouseEvent* e) {
    // A tap needs a left press and a left release inside the chip, so dragging off before letting
    // go cancels it.
    const bool tap = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (tap && onTap_) {
        // Runs a copy, so the function object stays alive even if the call leads to the chip's
        // destruction; no member is touched afterwards.
        auto run = onTap_;
        run();
    }
}

// --- AdvancedFilterSheet

AdvancedFilterSheet::AdvancedFilterSheet(QString initialGenre, int initialMinImdb, OnApply onApply, bool showGenres,
                                         CategoryDataRepository* repository, QWidget* parent)
    : QWidget(parent), controller_(new AdvancedFilterSheetController(std::move(initialGenre), initialMinImdb,
                                                                     showGenres, repository, this)),
      onApply_(std::move(onApply)) {
    setObjectName(QStringLiteral("advanced-filter-sheet"));
    // Child widgets inherit this direction, and GenreGrid reads it to decide which side its first
    // cell goes to.
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(15);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("فیلتر پیشرفته"), 16, 700, theme::color(theme::kOnSurface), this));
    header->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("پاک کردن"), this);
    clear->setObjectName(QStringLiteral("filter-sheet-clear"));
    clear->setFont(uiFont(14));
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFlat(true);
    clear->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface/140;background:transparent;border:none;padding:4px 8px;}"));
    connect(clear, &QPushButton::clicked, this, &AdvancedFilterSheet::clear);
    clear_ = clear;
    header->addWidget(clear);
    col->addLayout(header);

    col->addWidget(caption(QStringLiteral("امتیاز IMDB"), this));
    auto* chipScroll = new QScrollArea(this);
    chipScroll->setObjectName(QStringLiteral("imdb-chips"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
    chipScroll->viewport()->setAutoFillBackground(false);
    auto* chipRow = new QWidget(chipScroll);
    chipRow->setAutoFillBackground(false);
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(10);
    // The chips' callbacks hold a guarded pointer, so a tap does nothing once the controller is
    // gone.
    QPointer<AdvancedFilterSheetController> ctl(controller_);
    for (const auto& [minimum, label] : imdbChoices()) {
        // A plain copy for the lambda, as structured bindings cannot be captured before C++20.
        const int m = minimum;
        auto* chip = new FilterChip(
            label, minimum == controller_->chosenMinImdb(), FilterChip::Look::imdb,
            [ctl, m] {
                if (ctl) ctl->chooseMinImdb(m);
            },
            chipRow);
        // refresh reads this property back to find out which minimum the chip stands for. An unset
        // property would read as 0 and match the first choice.
        chip->setProperty("minImdb", minimum);
        imdbChips_.append(chip);
        chips->addWidget(chip);
    }
    // The row is stretched to the viewport's width; this takes up the spare part so the chips stay
    // together at the start.
    chips->addStretch(1);
    chipScroll->setWidget(chipRow);
    chipRow->setAutoFillBackground(false);  // setWidget turns it on
    chipScroll->setFixedHeight(36);
    col->addWidget(chipScroll);

    if (controller_->showGenres()) {
        col->addWidget(caption(QStringLiteral("انتخاب ژانر"), this));
        search_ = new QLineEdit(this);
        search_->setObjectName(QStringLiteral("genre-search"));
        search_->setPlaceholderText(QStringLiteral("جستجوی ژانر..."));
        search_->setFont(uiFont(14));
        search_->setFixedHeight(44);
        search_->addAction(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/search.svg"), QSize(20, 20),
                                                 whiteAt(0.54), devicePixelRatioF())),
                           QLineEdit::LeadingPosition);
        search_->setStyleSheet(theme::styleSheet(
            u"QLineEdit{color:@onSurface;background:@surface;border:none;border-radius:12px;padding:0 10px;}"));
        // Typing reaches the genre area by way of the controller: setSearchText filters the list
        // and emits changed, and refresh then compares the result with what is shown.
        connect(search_, &QLineEdit::textChanged, controller_, &AdvancedFilterSheetController::setSearchText);
        col->addWidget(search_);
        // A lasting container whose content refreshGenres swaps. The search field stays outside
        // it, so it keeps its text and focus while the results are rebuilt.
        genreArea_ = new QWidget(this);
        genreLayout_ = new QVBoxLayout(genreArea_);
        genreLayout_->setContentsMargins(0, 0, 0, 0);
        col->addWidget(genreArea_, 1);
    }

    auto* apply = new QPushButton(QStringLiteral("اعمال فیلتر"), this);
    apply->setObjectName(QStringLiteral("filter-sheet-apply"));
    apply->setFont(uiFont(15, 700));
    apply->setFixedHeight(48);
    apply->setCursor(Qt::PointingHandCursor);
    apply->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:12px;}"));
    connect(apply, &QPushButton::clicked, this, &AdvancedFilterSheet::apply);
    apply_ = apply;
    col->addWidget(apply);

    // A controller without a repository has already emitted changed inside its own constructor,
    // before this connection exists. The direct call to refreshGenres below picks up that state.
    connect(controller_, &AdvancedFilterSheetController::changed, this, &AdvancedFilterSheet::refresh);
    refreshGenres();
    // With genres the height is held to sizeHint; without them the sheet may shrink but does not
    // grow past its content.
    setSizePolicy(QSizePolicy::Preferred, controller_->showGenres() ? QSizePolicy::Fixed : QSizePolicy::Maximum);
}

QList<FilterChip*> AdvancedFilterSheet::genreCells() const {
    // The search goes through nested children, so it finds the cells inside the scroll area and
    // grid. The IMDb chips lie outside this content and are not returned; during loading the list
    // is empty.
    return genreContent_ ? genreContent_->findChildren<FilterChip*>() : QList<FilterChip*>();
}

bool AdvancedFilterSheet::showsGenreSpinner() const {
    // Judged by the widget on display, not by the controller's flag.
    return genreContent_ && qobject_cast<PageLoadingIndicator*>(genreContent_.data()) != nullptr;
}

void AdvancedFilterSheet::refresh() {
    for (FilterChip* chip : imdbChips_)
        chip->setSelected(chip->property("minImdb").toInt() == controller_->chosenMinImdb());
    if (!controller_->showGenres()) return;
    // Only a different list or loading state is worth a rebuild. A mere change of choice keeps the
    // cells, and with them the scroll position.
    if (controller_->genresLoading() != shownLoading_ || controller_->visibleGenres() != shownGenres_) {
        refreshGenres();
        return;
    }
    for (FilterChip* cell : genreCells()) cell->setSelected(cell->text() == controller_->chosenGenre());
}

void AdvancedFilterSheet::refreshGenres() {
    // The layout exists only in a sheet that shows genres.
    if (!genreLayout_) return;
    if (genreContent_) {
        // deleteLater leaves the old content alive until control is back in the event loop, so it
        // is hidden at once and does not share the area with its replacement.
        genreContent_->hide();
        genreContent_->deleteLater();
    }
    // These two record what is being displayed and must be updated with the content; if they went
    // stale, refresh would rebuild on later changes or miss one.
    shownLoading_ = controller_->genresLoading();
    shownGenres_ = controller_->visibleGenres();
    if (shownLoading_) {
        genreContent_ = new PageLoadingIndicator(theme::accent(), genreArea_);
        genreLayout_->addWidget(genreContent_);
        return;
    }
    auto* scroll = new QScrollArea(genreArea_);
    scroll->setObjectName(QStringLiteral("genre-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* grid = new GenreGrid(holder);
    QPointer<AdvancedFilterSheetController> ctl(controller_);
    // After a failed load, or a search without a match, this list is empty and the grid has no
    // height.
    for (const QString& genre : shownGenres_)
        grid->add(new FilterChip(genre, genre == controller_->chosenGenre(), FilterChip::Look::genre, [ctl, genre] {
            if (ctl) ctl->chooseGenre(genre);
        }));
    hl->addWidget(grid);
    // Takes the height the grid does not need, so a few matches stay at the top.
    hl->addStretch(1);
    scroll->setWidget(holder);
    holder->setAutoFillBackground(false);  // setWidget turns it on
    genreContent_ = scroll;
    genreLayout_->addWidget(scroll);
}

void AdvancedFilterSheet::apply() {
    const auto [genre, minimum] = controller_->applied();
    // A local copy keeps the callback valid if the sheet is destroyed while it runs, as may happen
    // when the callback closes it. The genre and minimum are local for the same reason.
    auto run = onApply_;
    if (run) run(genre, minimum);
}

void AdvancedFilterSheet::clear() {
    // Reads the cleared result without altering the controller's choices, so the chips do not
    // change; the callback gets the result just as it does from apply.
    const auto [genre, minimum] = controller_->cleared();
    auto run = onApply_;
    if (run) run(genre, minimum);
}

QSize AdvancedFilterSheet::sizeHint() const {
    QSize natural = QWidget::sizeHint();
    if (controller_->showGenres()) {
        const QWidget* w = window();
        // A sheet that is its own window has no surrounding height to measure, so 800 is assumed:
        // 800 * 0.85 = 680 px.
        const int windowHeight = w && w != this ? w->height() : 800;
        natural.setHeight(int(std::round(windowHeight * 0.85)));
    }
    return natural;
}

void AdvancedFilterSheet::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void AdvancedFilterSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    // Runs clockwise from the bottom left. Qt counts angles counter-clockwise from three o'clock,
    // so 180 with a sweep of -90 turns from the left side to the top, and 90 with -90 from the top
    // to the right side. The bottom corners stay square.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + kTopRadius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * kTopRadius, 2 * kTopRadius), 180, -90);
    path.lineTo(r.right() - kTopRadius, r.top());
    path.arcTo(QRectF(r.right() - 2 * kTopRadius, r.top(), 2 * kTopRadius, 2 * kTopRadius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, QColor::fromRgba(kPanel));
}

// --- opening

namespace {
std::function<CategoryDataRepository*()>& providedGenres() {
    // Empty until a provider is set; makeSheet then passes a null repository and the sheet lists
    // no genres.
    static std::function<CategoryDataRepository*()> repository;
    return repository;
}

AdvancedFilterSheet* makeSheet(const QString& genre, int minimum, AdvancedFilterSheet::OnApply onApply,
                               bool showGenres) {
    // The sheet's own apply closes it first, then hands the choice on.
    auto holder = std::make_shared<QPointer<AdvancedFilterSheet>>();
    // The callback needs the sheet before its constructor has returned, so it captures a shared
    // holder that is filled in afterwards. The QPointer inside turns null if the sheet is
    // destroyed.
    auto* sheet = new AdvancedFilterSheet(
        genre, minimum,
        [holder, onApply](const QString& g, int m) {
            // g refers to a local of apply or clear, so it can still be passed on after the sheet
            // has closed.
            if (*holder) closeOverlayOf(*holder);
            if (onApply) onApply(g, m);
        },
        showGenres, providedGenres() ? providedGenres()() : nullptr);
    *holder = sheet;
    return sheet;
}

void present(QWidget* over, AdvancedFilterSheet* sheet) {
    SheetOptions options;
    // The sheet paints its own panel; an opaque background would show behind the rounded corners.
    options.backgroundColor = QColor(Qt::transparent);
    // The sheet with genres is taller than the default sheet limit (85 % of the window).
    options.scrollControlled = true;
    showSheetOver(over, sheet, options);
}
}  // namespace

void provideFilterSheetGenres(std::function<CategoryDataRepository*()> repository) {
    // Affects sheets made from now on; one already open keeps the repository it was given.
    providedGenres() = std::move(repository);
}

void showAdvancedFilterSheet(const QString& initialGenre, int initialMinImdb, AdvancedFilterSheet::OnApply onApply,
                             bool showGenres) {
    Navigator* root = appNavigation().rootNavigatorState();
    // Checked before makeSheet, because a sheet made without a parent and never presented would
    // have no owner. onApply is not called in this case.
    if (!root) return;
    present(root, makeSheet(initialGenre, initialMinImdb, std::move(onApply), showGenres));
}

void showAdvancedFilterSheetOver(QWidget* anyWidget, const QString& initialGenre, int initialMinImdb,
                                 AdvancedFilterSheet::OnApply onApply, bool showGenres) {
    if (!anyWidget) return;
    present(anyWidget, makeSheet(initialGenre, initialMinImdb, std::move(onApply), showGenres));
}

}  // namespace catalogue
