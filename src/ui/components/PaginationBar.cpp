/*
 * Draws page-number bars with an arrow at either end and reports clicks through callbacks. A
 * shared base owns the arrows and the box of number buttons; each bar lays these out, picks its
 * own page window and hands it to showWindow(), which sets the arrow states and builds new
 * buttons. A click does not change the shown page by itself: the owner answers it with setPages(),
 * which rebuilds the entries.
 */
#include "ui/components/PaginationBar.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kArrowIcon = 20;
constexpr int kArrowBox = 40;
constexpr int kNumberPx = 18;
constexpr QRgb kDisabledArrow = theme::withAlpha(theme::kOnSurface, 0x3D);

// takeAt() hands over the layout item, which is deleted here at once. The widget goes through
// deleteLater(), because a rebuild may be running inside the click handler of one of these very
// buttons.
void clearLayout(QHBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// Buttons replaced by a rebuild remain children of the box until their deferred deletion runs, so
// those marked "retired" are skipped. The rest are sorted by the "order" number given at creation,
// which gives left to right whatever order findChildren() returns.
QList<PageNumberButton*> buttonsIn(const QWidget* box) {
    QList<PageNumberButton*> out;
    for (auto* b : box->findChildren<PageNumberButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!b->property("retired").toBool()) out.push_back(b);
    std::sort(out.begin(), out.end(),
              [](auto* a, auto* b) { return a->property("order").toInt() < b->property("order").toInt(); });
    return out;
}

void fillEntries(QWidget* box, QHBoxLayout* layout, const std::vector<PageWindowEntry>& entries, int current,
                 int padding, const std::function<void(int)>& onPageSelected) {
    // Marking comes before clearing and creating, while the box holds only outgoing buttons; done
    // later, it would hide the new ones from buttonsIn() as well.
    for (auto* old : box->findChildren<PageNumberButton*>(QString(), Qt::FindDirectChildrenOnly))
        old->setProperty("retired", true);
    clearLayout(layout);
    int order = 0;
    for (const PageWindowEntry& e : entries) {
        auto* b = new PageNumberButton(e, !e.isEllipsis() && e.page == current, padding, box);
        b->setProperty("order", order++);
        if (!e.isEllipsis()) {
            const int page = e.page;
            // The page and the callback are captured by value, so the click depends neither on the
            // entry list, which may be a temporary, nor on the bar's own copy of the callback.
            QObject::connect(b, &QAbstractButton::clicked, b, [onPageSelected, page] {
                if (onPageSelected) onPageSelected(page);
            });
        }
        layout->addWidget(b);
    }
}
}  // namespace

PageArrowButton::PageArrowButton(Direction direction, QWidget* parent)
    : QAbstractButton(parent), direction_(direction) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kArrowBox, kArrowBox);
    setObjectName(direction == Direction::previous ? QStringLiteral("previousPage") : QStringLiteral("nextPage"));
}

QSize PageArrowButton::sizeHint() const { return {kArrowBox, kArrowBox}; }

void PageArrowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF icon((width() - kArrowIcon) / 2.0, (height() - kArrowIcon) / 2.0, kArrowIcon, kArrowIcon);
    drawTintedSvg(p, icon,
                  direction_ == Direction::previous ? QStringLiteral("assets/icons/chevron-left.svg")
                                                    : QStringLiteral("assets/icons/chevron-right.svg"),
                  isEnabled() ? theme::color(theme::kOnSurface) : QColor::fromRgba(kDisabledArrow));
}

PageNumberButton::PageNumberButton(PageWindowEntry entry, bool isCurrent, int horizontalPadding, QWidget* parent)
    : QAbstractButton(parent), entry_(entry), current_(isCurrent), padding_(horizontalPadding) {
    setText(entry.isEllipsis() ? QStringLiteral("...") : QString::number(entry.page));
    setFont(uiFont(kNumberPx, isCurrent ? 700 : 400));
    if (entry.isEllipsis()) {
        // The ellipsis takes no mouse events, and fillEntries() connects no click to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PageNumberButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The width follows the text: a 20 pixel wide number with padding 10 asks for 40. The height
    // is at least that of the arrow boxes, so numbers and arrows line up.
    return {fm.horizontalAdvance(text()) + 2 * padding_, std::max(kArrowBox, fm.height())};
}

void PageNumberButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(current_ ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface));
    p.drawText(rect(), Qt::AlignCenter, text());
}

// Creates the parts but neither places nor fills them. Derived constructors do that and then call
// their own rebuild(), since a virtual call made from here could not reach a derived class.
PageBarBase::PageBarBase(int currentPage, int totalPages, std::function<void(int)> onPageSelected, int entrySpacing,
                         QWidget* parent)
    : QWidget(parent), current_(currentPage), total_(totalPages), onPageSelected_(std::move(onPageSelected)) {
    // Fixed so that a right-to-left application does not mirror the bar and put the previous
    // arrow, which points left, on the right.
    setLayoutDirection(Qt::LeftToRight);
    previous_ = new PageArrowButton(PageArrowButton::Direction::previous, this);
    next_ = new PageArrowButton(PageArrowButton::Direction::next, this);
    entriesBox_ = new QWidget(this);
    entriesBox_->setLayoutDirection(Qt::LeftToRight);
    entriesLayout_ = new QHBoxLayout(entriesBox_);
    entriesLayout_->setContentsMargins(0, 0, 0, 0);
    entriesLayout_->setSpacing(entrySpacing);
}

void PageBarBase::setPages(int currentPage, int totalPages) {
    current_ = currentPage;
    total_ = totalPages;
    rebuild();
}

void PageBarBase::showWindow(const std::vector<PageWindowEntry>& window, int entryPadding) {
    // The arrows enforce the range: page 1 disables previous, and the last page disables next.
    // With a total of 0 and page 1, both are disabled.
    previous_->setEnabled(current_ > 1);
    next_->setEnabled(current_ < total_);
    fillEntries(entriesBox_, entriesLayout_, window, current_, entryPadding, onPageSelected_);
}

QList<PageNumberButton*> PageBarBase::entryButtons() const { return buttonsIn(entriesBox_); }

PaginationBar::PaginationBar(int currentPage, int totalPages, std::function<void(int)> onPageSelected,
                             std::function<void()> onPrevious, std::function<void()> onNext, Strip strip,
                             QWidget* parent)
    : PageBarBase(currentPage, totalPages, std::move(onPageSelected), 8, parent), onPrevious_(std::move(onPrevious)),
      onNext_(std::move(onNext)), strip_(strip) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 30, 0, 30);
    row->setSpacing(4);

    if (strip_ == Strip::fitted) row->addStretch(1);
    row->addWidget(previous_);
    if (strip_ == Strip::scrolling) {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        // The entries keep their own width and scroll when it exceeds the viewport, instead of
        // being resized to fit. This leaves sizing the box to rebuild().
        scroll_->setWidgetResizable(false);
        scroll_->setAlignment(Qt::AlignCenter);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        scroll_->viewport()->setAutoFillBackground(false);
        scroll_->setWidget(entriesBox_);
        entriesBox_->setAutoFillBackground(false);  // setWidget turns it on
        scroll_->setFixedHeight(kArrowBox + 8);
        // The strip takes all the spare width, pushing the arrows to the edges; the fitted form
        // instead centres the whole group between two equal stretches.
        row->addWidget(scroll_, 1);
    } else {
        row->addWidget(entriesBox_);
    }
    row->addWidget(next_);
    if (strip_ == Strip::fitted) row->addStretch(1);

    // The arrows have callbacks of their own here, and an empty one makes the click do nothing.
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        if (onPrevious_) onPrevious_();
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (onNext_) onNext_();
    });
    rebuild();
}

void PaginationBar::rebuild() {
    showWindow(paginationBarWindow(current_, total_), 10);
    // Needed for the scrolling strip, whose scroll area does not resize its content: the box has
    // to take its new size hint itself when the entries change.
    entriesBox_->adjustSize();
}

PaginationBarLite::PaginationBarLite(int currentPage, int totalPages, std::function<void(int)> onPageSelected,
                                     QWidget* parent)
    : PageBarBase(currentPage, totalPages, std::move(onPageSelected), 2, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addStretch(1);
    row->addWidget(previous_);
    row->addWidget(entriesBox_);
    row->addWidget(next_);
    row->addStretch(1);
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        // The arrows share the number callback and pass the neighbouring page: from page 4 they
        // ask for 3 or 5. No clamping is needed, as showWindow() disables an arrow at its end of
        // the range. current_ is read at click time, so it follows setPages().
        if (onPageSelected_) onPageSelected_(current_ - 1);
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (onPageSelected_) onPageSelected_(current_ + 1);
    });
    rebuild();
}

void PaginationBarLite::rebuild() { showWindow(paginationBarLiteWindow(current_, total_), 6); }
