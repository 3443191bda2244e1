/*
 * Builds the composite widgets for settings pages: a save and reset pair, a check row, a dropdown
 * and a stepped slider. Each reports user input through callbacks given at construction, and an
 * empty callback is skipped. A tap on the check row or a menu choice leaves the stored value
 * alone: the callback's receiver has to call setValue to show it, and setValue does not call back.
 * The dropdown's menu lives in the window's overlay layer, so it is placed by mapping coordinates
 * and guarded by QPointer.
 */
#include "features/account/settings/SettingsViews.h"

#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace account {

namespace {
const char* kFieldStyle = "background:@surfaceRaised;border:1px solid @onSurface/30;border-radius:12px;";

// A save button that shows a small white ring while busy.
class RingButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Setting this alone schedules no repaint; setBusy also changes the text and the enabled
    // state, which does.
    bool busy = false;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        if (!busy) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(theme::kOnSurface), 2.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF r(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
        // Angles are sixteenths of a degree, counterclockwise from three o'clock: the arc starts
        // at the top and runs 270 degrees, leaving the upper right quarter open.
        p.drawArc(r, 90 * 16, 270 * 16);
    }
};

// The field the dropdown shows: clickable.
class ClickField : public QWidget {
public:
    std::function<void()> onClick;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && onClick) onClick();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(theme::kOnSurface, 30), 1));
        p.setBrush(QColor::fromRgba(theme::kSurfaceRaised));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};
}  // namespace

SettingsActionsRow::SettingsActionsRow(std::function<void()> onSave, std::function<void()> onReset,
                                       const QString& resetLabel, bool busy, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    save_ = new RingButton(QStringLiteral("ذخیره"), this);
    save_->setObjectName(QStringLiteral("settings-save"));
    reset_ = new QPushButton(resetLabel, this);
    reset_->setObjectName(QStringLiteral("settings-reset"));
    for (QPushButton* b : {save_, reset_}) {
        b->setFixedHeight(48);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    save_->setFont(uiFont(15, 700));
    reset_->setFont(uiFont(15, 500));
    save_->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:12px;}"
                          "QPushButton:disabled{background:@accent/120;}"));
    reset_->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@surfaceHighest;border:none;border-radius:12px;}"
                          "QPushButton:disabled{color:@onSurface/100;}"));
    row->addWidget(save_, 1);
    row->addWidget(reset_, 1);
    connect(save_, &QPushButton::clicked, this, [onSave] {
        if (onSave) onSave();
    });
    connect(reset_, &QPushButton::clicked, this, [onReset] {
        if (onReset) onReset();
    });
    // Comes last because it writes to both buttons.
    setBusy(busy);
}

// Busy disables both buttons, so a click reaches neither callback until setBusy(false) restores
// the caption.
void SettingsActionsRow::setBusy(bool busy) {
    // The cast holds because the constructor makes save_ a RingButton; with any other button type
    // it would be undefined behaviour.
    static_cast<RingButton*>(save_)->busy = busy;
    save_->setText(busy ? QString() : QStringLiteral("ذخیره"));
    save_->setEnabled(!busy);
    reset_->setEnabled(!busy);
}

SettingsCheckRow::SettingsCheckRow(const QString& label, bool value, std::function<void(bool)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), label_(label), value_(value), onChanged_(std::move(onChanged)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
}

void SettingsCheckRow::setValue(bool value) {
    if (value_ == value) return;
    value_ = value;
    update();
}

QSize SettingsCheckRow::sizeHint() const { return {300, 40}; }

// Reports the opposite of the current value but keeps value_, so the box changes only when the
// receiver calls setValue.
void SettingsCheckRow::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint()) && onChanged_) onChanged_(!value_);
}

void SettingsCheckRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A painter takes the application's direction; the row follows its own.
    p.setLayoutDirection(layoutDirection());
    // Both rectangles are written for left to right and mirrored by visualRect otherwise. In a 300
    // wide row the box starts at x 278, or 0 mirrored; the text spans 0 to 263, or 37 to 300,
    // leaving a gap of 15.
    const QRect box = QStyle::visualRect(layoutDirection(), rect(), QRect(width() - 22, (height() - 22) / 2, 22, 22));
    const QRect text = QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, width() - 22 - 15, height()));
    p.setFont(uiFont(14));
    p.setPen(theme::color(theme::kOnSurface));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, label_);
    const QColor accent = QColor::fromRgba(theme::kAccent);
    p.setPen(QPen(value_ ? accent : theme::color(theme::kOnSurface, 120), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    // QRect::center rounds down: for a box covering pixels 0 to 21 it gives 10, so the 12 wide
    // mark starts at 5 and leaves 5 free on each side.
    if (value_) p.fillRect(QRect(box.center().x() - 5, box.center().y() - 5, 12, 12), accent);
}

SettingsDropdown::SettingsDropdown(const QString& label, const QString& value, const QStringList& options,
                                   std::function<void(const QString&)> onChanged, int menuMaxHeight, QWidget* parent)
    : QWidget(parent), value_(value), options_(options), onChanged_(std::move(onChanged)),
      menuMaxHeight_(menuMaxHeight) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(uiFont(14, 500));
    caption->setStyleSheet(theme::styleSheet(u"color:@onSurface/200;"));
    col->addWidget(caption);
    auto* field = new ClickField(this);
    field->setObjectName(QStringLiteral("settings-dropdown-field"));
    field->setFixedHeight(48);
    field->setCursor(Qt::PointingHandCursor);
    field->onClick = [this] { openMenu(); };
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(16, 0, 16, 0);
    valueLabel_ = new QLabel(value, field);
    valueLabel_->setTextFormat(Qt::PlainText);
    valueLabel_->setFont(uiFont(14));
    valueLabel_->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    auto* arrow = new QLabel(field);
    arrow->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/arrow_down.svg"), QSize(18, 18),
                                     theme::color(theme::kOnSurface), devicePixelRatioF()));
    arrow->setStyleSheet(QStringLiteral("background:transparent;"));
    row->addWidget(valueLabel_, 1);
    row->addWidget(arrow);
    field_ = field;
    col->addWidget(field_);
}

void SettingsDropdown::setValue(const QString& value) {
    value_ = value;
    valueLabel_->setText(value);
}

QWidget* SettingsDropdown::menu() const { return menu_; }

// Builds the option list, wraps it in a scroll area on the overlay layer and leaves placement to
// the relayout callback. Does nothing without a layer or while a menu is open, so a second call
// cannot stack another one.
void SettingsDropdown::openMenu() {
    OverlayLayer* layer = OverlayLayer::of(this);
    if (!layer || menu_) return;
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("settings-dropdown-menu"));
    list->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border and rounding on the list itself; bare declarations would
    // apply to its child widgets too.
    list->setStyleSheet(
        QStringLiteral("#settings-dropdown-menu{%1}").arg(theme::styleSheet(QString::fromLatin1(kFieldStyle))));
    // The list is not a child of the dropdown, so it would not inherit this direction.
    list->setLayoutDirection(layoutDirection());
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(0);
    QPointer<SettingsDropdown> self(this);
    for (const QString& option : options_) {
        auto* entry = new QPushButton(list);
        entry->setObjectName(QStringLiteral("settings-dropdown-entry"));
        entry->setAccessibleName(option);
        entry->setFixedHeight(48);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setStyleSheet(theme::styleSheet(u"QPushButton{background:transparent;border:none;}"
                                               " QPushButton:hover{background:@onSurface/15;}"));
        // The text is a label of its own: it starts at the leading edge, the right
        // in right to left, like the field's value above it.
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(16, 0, 16, 0);
        auto* text = new QLabel(option, entry);
        text->setObjectName(QStringLiteral("settings-dropdown-entry-text"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(uiFont(14));
        text->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
        text->setLayoutDirection(list->layoutDirection());
        text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        // Lets clicks and hover reach the button under the label.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text);
        // The menu is closed before the callback runs, and self is tested because the dropdown may
        // be gone by then. The field's text is not changed here; the receiver does that with
        // setValue.
        connect(entry, &QPushButton::clicked, list, [self, list, option] {
            closeOverlayOf(list);
            if (self && self->onChanged_) self->onChanged_(option);
        });
        col->addWidget(entry);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->setWidget(list);
    OverlayOptions options;
    OverlayEntry* entry = layer->insert(scroll, options);
    menu_ = list;
    // Entries are 48 high and the list has margins of 4 above and below: three options need 152,
    // while ten need 488 and scroll if menuMaxHeight_ is smaller.
    const int height = std::min(menuMaxHeight_, int(options_.size()) * 48 + 8);
    entry->setRelayout([self, scroll, height](OverlayEntry* e) {
        if (!self) return;
        // The field is 48 high, so y 50 leaves a gap of 2 under it. Window coordinates link the
        // field and the overlay entry, which sit in different branches of the widget tree.
        const QPoint topLeft = self->field_->mapTo(self->window(), QPoint(0, 50));
        scroll->setGeometry(QRect(e->mapFrom(self->window(), topLeft), QSize(self->field_->width(), height)));
    });
}

// divisions_ is kept at 1 or more because valueAtStep divides by it. The slider itself counts
// whole steps from 0 to divisions_.
SettingsSliderRow::SettingsSliderRow(const QString& label, double value, double min, double max, int divisions,
                                     std::function<void(double)> onChanged, const QString& valueText,
                                     const std::optional<QString>& hint, const QString& minText, const QString& maxText,
                                     QWidget* parent)
    : QWidget(parent), min_(min), max_(max), divisions_(std::max(1, divisions)), onChanged_(std::move(onChanged)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(uiFont(14, 500));
    caption->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    pill_ = new QLabel(valueText, this);
    pill_->setObjectName(QStringLiteral("settings-slider-value"));
    pill_->setTextFormat(Qt::PlainText);
    pill_->setFont(uiFont(13, 700));
    pill_->setStyleSheet(
        theme::styleSheet(u"color:@onSurface;background:@accent/60;border-radius:11px;padding:2px 12px;"));
    header->addWidget(caption, 1);
    header->addWidget(pill_);
    col->addLayout(header);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, divisions_);
    // A page step moves one division; Qt's default of 10 would jump over several.
    slider_->setPageStep(1);
    slider_->setStyleSheet(theme::styleSheet(
        u"QSlider::groove:horizontal{height:4px;background:@onSurface/40;border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:@onSurface/40;border-radius:2px;}"
        "QSlider::add-page:horizontal{background:@onSurface/40;border-radius:2px;}"
        "QSlider::handle:horizontal{background:@accent;width:16px;height:16px;margin:-6px 0;border-radius:8px;}"));
    // Runs after setRange, since QSlider limits a value to its current range, and after pill_
    // exists, since it writes the text.
    setValue(value, valueText);
    // Moving the thumb passes the converted value on but leaves pill_ as it is; the receiver
    // updates the text with setValue.
    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        if (onChanged_) onChanged_(valueAtStep(step));
    });
    col->addWidget(slider_);

    // A widget of its own, so setMinimumAtLeft can turn the order of the end labels without
    // turning the caption row.
    ends_ = new QWidget(this);
    ends_->setObjectName(QStringLiteral("settings-slider-ends"));
    auto* ends = new QHBoxLayout(ends_);
    ends->setContentsMargins(0, 0, 0, 0);
    for (const QString& t : {minText, maxText}) {
        auto* l = new QLabel(t, ends_);
        l->setTextFormat(Qt::PlainText);
        l->setFont(uiFont(11));
        l->setStyleSheet(theme::styleSheet(u"color:@onSurface/120;"));
        l->setLayoutDirection(Qt::RightToLeft);
        ends->addWidget(l);
        if (t == minText) ends->addStretch(1);
    }
    col->addWidget(ends_);
    if (hint) {
        auto* h = new QLabel(*hint, this);
        h->setTextFormat(Qt::PlainText);
        h->setWordWrap(true);
        h->setAlignment(Qt::AlignJustify);
        h->setFont(uiFont(11));
        h->setStyleSheet(theme::styleSheet(u"color:@onSurface/120;"));
        col->addWidget(h);
    }
}

void SettingsSliderRow::setMinimumAtLeft(bool atLeft) {
    // The slider and its end labels are laid out left to right; the labels
    // themselves stay right to left.
    const Qt::LayoutDirection d = atLeft ? Qt::LeftToRight : layoutDirection();
    slider_->setLayoutDirection(d);
    ends_->setLayoutDirection(d);
    for (QLabel* l : ends_->findChildren<QLabel*>()) l->setLayoutDirection(Qt::RightToLeft);
}

double SettingsSliderRow::valueAtStep(int step) const { return min_ + (max_ - min_) * step / divisions_; }

// Snaps to the nearest step: with 0.5 to 2 in 6 divisions, 1.3 gives 3.2, so step 3, which stands
// for 1.25. The pill shows valueText as given, not a text made from the step.
void SettingsSliderRow::setValue(double value, const QString& valueText) {
    // std::clamp needs the lower bound first. A range that runs downwards still works: from 10 to
    // 0 in 10 divisions, 7 gives step 3.
    const double clamped = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    // An empty range would divide by zero, so it stays at step 0.
    const int step = max_ == min_ ? 0 : int(std::lround((clamped - min_) / (max_ - min_) * divisions_));
    // Without the blocker, valueChanged would reach onChanged_ with the snapped value, as if the
    // user had moved the thumb.
    QSignalBlocker block(slider_);
    slider_->setValue(step);
    pill_->setText(valueText);
}

QString SettingsSliderRow::valueText() const { return pill_->text(); }

}  // namespace account
