#include "features/catalogue/ranking/BoxOfficeRows.h"

#include "features/catalogue/ranking/BoxOfficeCard.h"

#include <algorithm>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace catalogue {

namespace {
constexpr int kRowStep = BoxOfficeRows::kCardHeight + BoxOfficeRows::kCardGap;
// The box's height is a widget's: a chart taller than that shows the rows that fit.
constexpr int kMostRows = QWIDGETSIZE_MAX / kRowStep;
const char* const kRowIndex = "box-office-row";
}  // namespace

BoxOfficeRows::BoxOfficeRows(QList<BoxOfficeItem> items, QScrollArea* view, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), view_(view) {
    setObjectName(QStringLiteral("box-office-rows"));
    if (items_.size() > kMostRows) items_.resize(kMostRows);
    rows_.resize(items_.size(), nullptr);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(items_.isEmpty() ? 0 : int(items_.size()) * kRowStep - kCardGap);
    if (view_) {
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &BoxOfficeRows::scheduleFill);
        connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &BoxOfficeRows::scheduleFill);
    }
    // The top of the chart shows with the page; the rest as the view settles.
    for (int i = 0; i < std::min(kRowsPerTurn, rowCount()); ++i) make(i);
}

std::pair<int, int> BoxOfficeRows::wantedRows() const {
    if (!view_ || rows_.isEmpty()) return {0, -1};
    const QWidget* viewport = view_->viewport();
    if (!viewport->isAncestorOf(this)) return {0, -1};
    const int top = mapFrom(viewport, QPoint(0, 0)).y();
    const int seen = viewport->height();
    // A screen ahead both ways: the rows a scroll or a Tab reaches next are there.
    const int from = top - seen;
    const int to = top + 2 * seen;
    if (to < 0 || from >= height()) return {0, -1};
    return {std::max(0, from / kRowStep), std::min(rowCount() - 1, to / kRowStep)};
}

void BoxOfficeRows::scheduleFill() {
    if (fillQueued_ || made_ == rowCount()) return;
    fillQueued_ = true;
    // Queued: the geometry is settled by then, and nothing runs once the rows are gone.
    QMetaObject::invokeMethod(this, &BoxOfficeRows::fill, Qt::QueuedConnection);
}

void BoxOfficeRows::fill() {
    fillQueued_ = false;
    // A page the user left makes no more; it goes on when it shows again.
    if (!isVisible()) return;
    const auto [from, to] = wantedRows();
    if (from > to) return;
    const int top = view_ ? mapFrom(view_->viewport(), QPoint(0, 0)).y() : 0;
    const int seenFrom = std::clamp(top / kRowStep, from, to);
    // The rows in sight first, then the ones ahead of it below, then above.
    int left = kRowsPerTurn;
    bool more = false;
    const auto visit = [&](int i) {
        if (rows_[i]) return;
        if (left-- > 0)
            make(i);
        else
            more = true;
    };
    for (int i = seenFrom; i <= to; ++i) visit(i);
    for (int i = seenFrom - 1; i >= from; --i) visit(i);
    if (more) scheduleFill();
}

void BoxOfficeRows::make(int i) {
    QWidget* card = boxOfficeCard(items_[i], this);
    // Tab reads the chart row by row and brings each into view.
    card->setFocusPolicy(Qt::TabFocus);
    card->setProperty(kRowIndex, i);
    card->installEventFilter(this);
    card->setGeometry(0, i * kRowStep, width(), kCardHeight);
    // Made out of order (a jump down the chart and back): Tab still goes in the chart's order.
    auto before = std::find_if(rows_.rbegin() + (rows_.size() - i), rows_.rend(), [](QWidget* w) { return w; });
    if (before != rows_.rend()) {
        QWidget::setTabOrder(*before, card);
    } else if (auto after = std::find_if(rows_.begin() + i + 1, rows_.end(), [](QWidget* w) { return w; });
               after != rows_.end()) {
        QWidget::setTabOrder((*after)->previousInFocusChain(), card);
    }
    rows_[i] = card;
    ++made_;
    card->show();
}

void BoxOfficeRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* card : std::as_const(rows_))
        if (card) card->resize(width(), kCardHeight);
    scheduleFill();
}

void BoxOfficeRows::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    scheduleFill();
}

void BoxOfficeRows::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleFill();
}

bool BoxOfficeRows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The keyboard reached a row: its neighbours are made now, so the next Tab or
        // Shift+Tab goes on to them whatever has been made so far.
        const int at = watched->property(kRowIndex).toInt();
        for (int i : {at - 1, at + 1})
            if (i >= 0 && i < rowCount() && !rows_[i]) make(i);
        scheduleFill();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace catalogue
