/*
 * Shows a list of items over the window as an overlay entry, places it next to the field and
 * reports the chosen item through a callback. openMenu inserts the entry and builds the list
 * surface as its child, and placeMenu positions that surface in window coordinates, again whenever
 * the field or an ancestor moves or resizes. The entry's aboutToClose signal leads to
 * onEntryClosing, which resets open_, entry_ and menu_ together. A choice does not change value_:
 * the owner does that through setValue.
 */
#include "ui/components/AnchoredDropdown.h"

#include "ui/components/TapBox.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kListPadding = 4;  // above the first item and below the last

// Lets presses fall through a built view to the widget behind it, so that the field or the item
// box receives the tap.
void makeTransparentForMouse(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (auto* child : w->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The raised surface of the open list: menu colour, radius, a 1 px border of
// white at 10 %, its items clipped to the rounded shape.
class DropdownMenuSurface : public QWidget {
public:
    DropdownMenuSurface(const AnchoredDropdownStyle& style, QWidget* parent) : QWidget(parent), style_(style) {
        setObjectName(QStringLiteral("anchoredDropdownMenu"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(theme::color(theme::kOnSurface, 26), 1));
        p.setBrush(style_.menuColor);
        p.drawRoundedRect(r, style_.borderRadius, style_.borderRadius);
    }
    // A press on the list's own padding stays inside the list (it is not a barrier tap).
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    AnchoredDropdownStyle style_;
};

// One item box: the item's view centred, the whole box tappable.
class DropdownItemBox : public TapBox {
public:
    DropdownItemBox(QWidget* content, int height, int padding, std::function<void()> onTap, QWidget* parent)
        : TapBox(std::move(onTap), parent) {
        setFixedHeight(height);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("anchoredDropdownItem"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(padding, 0, padding, 0);
        // A null view leaves the box empty, but it keeps its height and can still be tapped.
        if (content) {
            makeTransparentForMouse(content);
            layout->addWidget(content, 0, Qt::AlignCenter);
        }
    }
};
}  // namespace

AnchoredDropdown::AnchoredDropdown(QVariantList items, QVariant value, std::function<void(const QVariant&)> onChanged,
                                   FieldBuilder fieldBuilder, ItemBuilder itemBuilder, AnchoredDropdownStyle style,
                                   QWidget* parent)
    : QWidget(parent), items_(std::move(items)), value_(std::move(value)), onChanged_(std::move(onChanged)),
      fieldBuilder_(std::move(fieldBuilder)), itemBuilder_(std::move(itemBuilder)), style_(std::move(style)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
    rebuildField();
}

AnchoredDropdown::~AnchoredDropdown() {
    // The filters and the connection go before the entry closes. Otherwise closing would call
    // onEntryClosing, which would build a new field in a widget being destroyed.
    watchAncestors(false);
    if (entry_) {
        disconnect(entry_, nullptr, this, nullptr);
        entry_->close();
    }
}

double AnchoredDropdown::menuWidthFor(std::optional<double> fixedWidth, std::optional<double> fieldWidth,
                                      double minWidth, double maxWidth) {
    // A fixed width skips both bounds. For the rest, the upper bound is raised to at least the
    // minimum, because std::clamp needs ordered bounds: a field of 180 with minimum 200 and
    // maximum 150 gives 200.
    if (fixedWidth) return *fixedWidth;
    const double w = fieldWidth.value_or(minWidth);
    return std::clamp(w, minWidth, std::max(minWidth, maxWidth));
}

// Replaces the field with what the builder returns for the current open_, so callers set open_
// first. A missing builder or a null result leaves no field.
void AnchoredDropdown::rebuildField() {
    if (field_) {
        layout()->removeWidget(field_);
        field_->hide();
        field_->deleteLater();
        field_ = nullptr;
    }
    if (!fieldBuilder_) return;
    field_ = fieldBuilder_(this, open_);
    if (!field_) return;
    makeTransparentForMouse(field_);  // the whole field area is one tap target
    layout()->addWidget(field_);
}

void AnchoredDropdown::setItems(QVariantList items) {
    items_ = std::move(items);
    if (items_.isEmpty()) {
        closeMenu();
    } else if (open_ && entry_) {
        // Rebuild the open list in place with the new items.
        if (menu_) menu_->deleteLater();
        // The new surface stacks above the old one, which lives until the event loop deletes it.
        // It needs its own show, since a child added to a visible parent starts hidden.
        menu_ = buildMenu();
        placeMenu();
        menu_->show();
    }
}

void AnchoredDropdown::setValue(QVariant value) {
    value_ = std::move(value);
    // The rebuild moves the selection mark to the new value. setItems takes its list by value, so
    // passing items_ to it is a copy and not a move onto itself.
    if (open_ && entry_) setItems(items_);
}

void AnchoredDropdown::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void AnchoredDropdown::mouseReleaseEvent(QMouseEvent* event) {
    // A tap is a left press that began on this field and a release inside it; letting go outside
    // cancels it.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap) toggle();
}

void AnchoredDropdown::toggle() {
    if (open_)
        closeMenu();
    else
        openMenu();
}

QWidget* AnchoredDropdown::buildMenu() {
    // The entry is the parent, so entry_ must be set before this runs, and the surface is deleted
    // along with it.
    auto* surface = new DropdownMenuSurface(style_, entry_);
    auto* shadow = new QGraphicsDropShadowEffect(surface);
    // The shadow grows with the elevation: the default 8 gives a blur of 16 and an offset of 4 px
    // downwards.
    shadow->setBlurRadius(style_.elevation * 2);
    shadow->setOffset(0, style_.elevation / 2);
    shadow->setColor(theme::color(theme::kShade, 140));
    surface->setGraphicsEffect(shadow);

    auto* scroll = new QScrollArea(surface);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, kListPadding, 0, kListPadding);
    column->setSpacing(0);
    for (const QVariant& item : items_) {
        // The view is built without a parent and gets one when the item box lays it out. Where the
        // list holds duplicates, each one equal to value_ is marked selected.
        QWidget* content = itemBuilder_ ? itemBuilder_(nullptr, item, item == value_) : nullptr;
        column->addWidget(new DropdownItemBox(
            content, qRound(style_.itemHeight), style_.itemPadding, [this, item] { choose(item); }, list));
    }
    scroll->setWidget(list);
    list->setAutoFillBackground(false);  // setWidget turns it on; the surface paints the menu colour
    auto* outer = new QVBoxLayout(surface);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    return surface;
}

QRect AnchoredDropdown::menuGeometry() const { return menu_ ? menu_->geometry() : QRect(); }

void AnchoredDropdown::placeMenu() {
    if (!menu_ || !entry_) return;
    QWidget* win = window();
    const QPoint topLeft = mapTo(win, QPoint(0, 0));
    // Before it is shown or resized, a widget reports a default width that says nothing about its
    // layout. No value is passed then, and menuWidthFor falls back to the minimum.
    const std::optional<double> fieldWidth = testAttribute(Qt::WA_WState_Visible) || testAttribute(Qt::WA_Resized)
        ? std::optional<double>(width())
        : std::nullopt;
    const int w = qRound(menuWidthFor(style_.menuWidth, fieldWidth, style_.minMenuWidth, style_.maxMenuWidth));
    // With the default style three items need 8 + 120 = 128 px, while seven need 288, are cut to
    // 250 and scroll.
    const double content = 2 * kListPadding + items_.size() * style_.itemHeight;
    int h = qRound(std::min(content, style_.maxMenuHeight));
    const int gap = qRound(style_.gap);
    int top = topLeft.y() + height() + gap;
    // The menu stays inside the window: it opens above a field near the bottom
    // when there is more room there, and never reaches past either side.
    const int below = win->height() - top;
    const int above = topLeft.y() - gap;
    // For example, in a window 600 high with a 40 px field at 500 and a gap of 5, below is 55 and
    // above is 495. A list of 128 does not fit below, so it opens at 495 - 128 = 367.
    if (h > below && above > below) {
        h = std::min(h, above);
        top = above - h;
    } else {
        // A field past the window's bottom edge makes below negative; the height then stops at
        // zero.
        h = std::min(h, std::max(0, below));
    }
    // Capping the width first keeps the upper bound of the clamp below from going negative, and
    // right alignment then uses the width really shown.
    const int wide = std::min(w, win->width());
    int left = style_.alignRight ? topLeft.x() + width() - wide : topLeft.x();
    left = std::clamp(left, 0, win->width() - wide);
    menu_->setGeometry(left, top, wide, h);
}

void AnchoredDropdown::openMenu() {
    if (open_ || items_.isEmpty()) return;
    OverlayLayer* layer = OverlayLayer::of(this);
    if (!layer) return;
    // Set before rebuildField so that the builder draws the open state, and taken back if the
    // layer returns no entry.
    open_ = true;
    rebuildField();
    // A transparent entry over the window: its own area is the barrier.
    auto* holder = new QWidget;
    // The holder stays empty and gets zero size below. The list is a separate child of the entry,
    // which lets setItems replace it while the entry stays.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    OverlayOptions options;
    options.barrierColor = Qt::transparent;
    options.dismissOnBarrierTap = true;
    options.dismissOnEscape = true;
    options.modal = true;
    entry_ = layer->insert(holder, options);
    if (!entry_) {
        open_ = false;
        rebuildField();
        return;
    }
    holder->setGeometry(0, 0, 0, 0);
    menu_ = buildMenu();
    connect(entry_, &OverlayEntry::aboutToClose, this, &AnchoredDropdown::onEntryClosing);
    // openMenu does not place the list itself; that is left to this callback.
    entry_->setRelayout([this](OverlayEntry*) { placeMenu(); });
    menu_->show();
    menu_->raise();
    watchAncestors(true);
}

void AnchoredDropdown::closeMenu() {
    if (!open_) return;
    // entry_ turns null by itself if the entry is deleted, and the state is then cleared directly.
    if (entry_)
        entry_->close();  // onEntryClosing clears the state
    else
        onEntryClosing();
}

void AnchoredDropdown::onEntryClosing() {
    // A second call for the same closing stops here, so the field is rebuilt once.
    if (!open_) return;
    watchAncestors(false);
    if (entry_) disconnect(entry_, nullptr, this, nullptr);
    entry_ = nullptr;
    menu_ = nullptr;  // deleted with its entry
    open_ = false;
    rebuildField();
}

void AnchoredDropdown::choose(const QVariant& item) {
    // Closing comes first, so the callback finds the dropdown closed and can call setItems or
    // setValue without rebuilding a list that is about to go.
    closeMenu();
    if (onChanged_) onChanged_(item);
}

void AnchoredDropdown::watchAncestors(bool on) {
    // Old filters are removed even when switching on, so repeated calls do not pile up. Ancestors
    // deleted in the meantime have become null and are skipped.
    for (auto& w : watched_)
        if (w) w->removeEventFilter(this);
    watched_.clear();
    if (!on) return;
    // The chain starts at the field itself, because a move of it or of any ancestor can shift its
    // place in the window. It is read once per opening.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.push_back(w);
    }
}

bool AnchoredDropdown::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        if (open_) placeMenu();  // the list follows the field
        break;
    default: break;
    }
    // The filter only observes; the base class decides, so the watched widgets still get their
    // events.
    return QWidget::eventFilter(watched, event);
}
