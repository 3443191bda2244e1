/*
 * Draws the advanced filter form and keeps it in step with its controller, which holds the
 * choices. A tap or a pick goes through a callback to the controller, whose changed signal brings
 * refresh back to set the toggles and dropdowns; they do not change their own stored state on a
 * click. When the load state changes, refresh swaps the content between spinner, error and form;
 * while the form stands, it only updates it in place. Apply collects the query pairs from the
 * controller and hands them to the panel's owner.
 */
#include "features/catalogue/filter/AdvancedFilterPanel.h"

#include "features/catalogue/filter/AdvancedFilterPanelController.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "ui/components/AnchoredDropdown.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;
// Blends each channel, alpha included, in a straight line: t = 0 gives a, t = 1 gives b. Alphas of
// 0.38 and 1 at t = 0.5 give 0.69. Keep t within 0 to 1, the range in which the result stays a
// valid colour.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The closed dropdown field: border, arrow and the choice or the label, read
// from its field when painted (a new choice only repaints it).
class DropdownFace : public QWidget {
public:
    DropdownFace(QPointer<FilterDropdownField> owner, bool open, QWidget* parent)
        : QWidget(parent), owner_(std::move(owner)), open_(open) {
        setFixedHeight(38);
        setLayoutDirection(Qt::RightToLeft);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The face is created by the dropdown and only watches its field, so it paints nothing
        // once the field is gone.
        if (!owner_) return;
        const std::optional<QString> selected = owner_->selected();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An open list marks the border even without a choice; the arrow and the text take the
        // accent colour only from a choice.
        const bool marked = open_ || selected.has_value();
        p.setPen(QPen(marked ? theme::accent() : whiteAt(0.3), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const int arrow = 18;
        // Right to left: the text at the right, the arrow at the left.
        p.drawPixmap(QPointF(10, (height() - arrow) / 2.0),
                     tintedSvgPixmap(QStringLiteral("assets/icons/arrow_down.svg"), QSize(arrow, arrow),
                                     selected ? theme::accent() : whiteAt(0.54), devicePixelRatioF()));
        // Leaves 10 px at both ends and 6 px between arrow and text. In a face 200 px wide the
        // text runs from 34 to 190, and a longer one is elided.
        const QRectF textRect(10 + arrow + 6, 0, width() - 20 - arrow - 6, height());
        p.setFont(uiFont(12, selected ? 700 : 400));
        p.setPen(selected ? theme::accent() : whiteAt(0.7));
        const QString text = selected.value_or(owner_->label());
        p.drawText(textRect, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, textRect.width()));
    }

private:
    QPointer<FilterDropdownField> owner_;
    bool open_;
};

// One item of the dropdown's list: the option and its check box.
class DropdownItem : public QWidget {
public:
    DropdownItem(QString text, bool selected, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), selected_(selected) {
        setFixedHeight(40);
        setLayoutDirection(Qt::RightToLeft);
    }
    // The item box centres its view: asking for more than any list is wide fills the box.
    QSize sizeHint() const override { return {4000, 40}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The check box touches the right edge; the text rectangle below ends 10 px before it.
        const QRectF box(width() - 16, (height() - 16) / 2.0, 16, 16);
        p.setPen(QPen(selected_ ? theme::accent() : whiteAt(0.38), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the 1.5 px pen, so the stroke stays inside the 16 px box and is not
        // clipped at the widget's edge.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        if (selected_) {
            QPainterPath tick;
            // Measured from the box's top left corner, the tick runs from (4, 8) down to (7, 11.5)
            // and up to (12.5, 4.5).
            tick.moveTo(box.left() + 4, box.center().y());
            tick.lineTo(box.left() + 7, box.bottom() - 4.5);
            tick.lineTo(box.right() - 3.5, box.top() + 4.5);
            p.setPen(QPen(theme::accent(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        }
        p.setFont(uiFont(13, selected_ ? 700 : 400));
        p.setPen(selected_ ? theme::accent() : whiteAt(0.7));
        const QRectF textRect(0, 0, width() - 16 - 10, height());
        p.drawText(textRect, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(text_, Qt::ElideRight, textRect.width()));
    }

private:
    QString text_;
    bool selected_;
};

QPushButton* actionButton(const QString& text, const QString& style, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    return b;
}
}  // namespace

// --- FilterDropdownField

FilterDropdownField::FilterDropdownField(QString label, QStringList options, std::optional<QString> selected,
                                         std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), options_(std::move(options)), selected_(std::move(selected)) {
    setObjectName(QStringLiteral("filter-dropdown"));
    setFixedHeight(38);
    // The dropdown works on QVariant items, so the options are wrapped here and turned back into
    // strings in the callbacks below.
    QVariantList items;
    for (const QString& o : options_) items << o;
    AnchoredDropdownStyle style;
    style.gap = 40 - 38;  // the list's top 40 below the field's top edge
    style.maxMenuHeight = 250;
    style.itemHeight = 40;
    style.menuColor = theme::color(theme::kSurfaceContainer);
    style.borderRadius = 8;
    style.elevation = 8;
    style.alignRight = true;
    // The face factory holds a guarded pointer, as does each face it makes, because a face reads
    // the field's choice when it paints.
    QPointer<FilterDropdownField> self(this);
    dropdown_ = new AnchoredDropdown(
        items, selected_ ? QVariant(*selected_) : QVariant(),
        [onChanged](const QVariant& v) {
            if (onChanged) onChanged(v.toString());
        },
        [self](QWidget* parent, bool open) -> QWidget* { return new DropdownFace(self, open, parent); },
        [](QWidget* parent, const QVariant& item, bool selected) -> QWidget* {
            return new DropdownItem(item.toString(), selected, parent);
        },
        style, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dropdown_);
}

bool FilterDropdownField::menuOpen() const { return dropdown_->isOpen(); }

// Passes the choice on to both readers: the dropdown gets it as its value (an invalid QVariant for
// none), and the face is repainted. selected_ is stored first because the face draws from it. An
// equal choice returns early, so refresh can call this on every change.
void FilterDropdownField::setSelected(std::optional<QString> selected) {
    if (selected == selected_) return;
    selected_ = std::move(selected);
    dropdown_->setValue(selected_ ? QVariant(*selected_) : QVariant());
    // The dropdown may have no face at this moment, hence the test.
    if (QWidget* face = dropdown_->field()) face->update();
}

// --- FilterToggle

FilterToggle::FilterToggle(QString name, bool on, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), on_(on), look_(on ? 1 : 0), anim_(new QVariantAnimation(this)),
      onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("filter-toggle"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(30);
    // look_ is the drawn state, on_ the logical one. Each animation step moves look_ and asks for
    // a repaint; the constructor sets it straight to 0 or 1, so a new toggle appears without a
    // transition.
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        look_ = v.toDouble();
        update();
    });
}

// isOn reports the new state at once while the look follows. An unchanged state returns early, so
// a refresh caused by another control does not restart this toggle's animation.
void FilterToggle::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    anim_->stop();
    // Held to at least 1 ms, since Qt refuses a negative duration and would keep the earlier one.
    anim_->setDuration(std::max(1, listingTimings().filterToggleMs));
    // Starts from the present look, so a toggle turned back halfway does not jump: switched off at
    // 0.6, it shrinks from 0.6 to 0.
    anim_->setStartValue(look_);
    anim_->setEndValue(on ? 1.0 : 0.0);
    anim_->start();
}

// Text, 8 px gap and 22 px box, in the font paintEvent uses; change the sizes or the font in both
// places together.
QSize FilterToggle::sizeHint() const { return {QFontMetrics(uiFont(13, 500)).horizontalAdvance(name_) + 8 + 22, 30}; }

void FilterToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = uiFont(13, 500);
    const int textWidth = QFontMetrics(font).horizontalAdvance(name_);
    const double total = textWidth + 8 + 22;
    // Centres box and name as one group. With a width of 100 and a 40 px name the total is 70, so
    // the box takes 15 to 37 and the name starts at 45. The name's rectangle is 1 px wider than
    // measured, to spare its last glyph from rounding.
    const double start = (width() - total) / 2;
    // Right to left: the name first (at the right), then the box.
    const QRectF textRect(start + 22 + 8, 0, textWidth + 1, height());
    const QRectF box(start, (height() - 22) / 2.0, 22, 22);
    p.setFont(font);
    p.setPen(theme::color(theme::kOnSurface));
    p.drawText(textRect, Qt::AlignCenter, name_);
    p.setPen(QPen(mix(whiteAt(0.38), theme::accent(), look_), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    // The inner square grows from the centre with the look, 6 px at 0.5 and 12 px at 1, while the
    // border blends from grey to the accent colour.
    if (look_ > 0) {
        const double s = 12 * look_;
        p.setPen(Qt::NoPen);
        p.setBrush(theme::accent());
        p.drawRoundedRect(QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s), 2, 2);
    }
}

// Remembers whether the press was a left one; a press of another button clears the mark. Accepting
// the event keeps it from travelling on to the parent widget.
void FilterToggle::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void FilterToggle::mouseReleaseEvent(QMouseEvent* e) {
    // A tap needs a left press on this toggle and a left release inside it, so dragging off before
    // letting go cancels it.
    const bool tap = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (tap && onTap_) {
        // Called through a local copy, so the function outlives the call even if it leads to this
        // toggle being destroyed. Touch no member after it.
        auto run = onTap_;
        run();
    }
}

// --- AdvancedFilterPanel

AdvancedFilterPanel::AdvancedFilterPanel(std::function<void()> onClose, std::function<void(const Pairs&)> onApply,
                                         CategoryDataRepository* repository, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)), onApply_(std::move(onApply)) {
    setObjectName(QStringLiteral("advanced-filter-panel"));
    setLayoutDirection(Qt::RightToLeft);
    // No graphics effect of its own: the shell's overlay fades the panel with one, and effects do not nest.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(
        new TintedIcon(QStringLiteral("assets/icons/filter.svg"), 24, theme::color(theme::kOnSurface), this));
    header->addWidget(plainLabel(QStringLiteral("فیلتر پیشرفته"), 18, 700, theme::color(theme::kOnSurface), this));
    header->addStretch(1);
    auto* close = circleCloseButton(36, this);
    close->setObjectName(QStringLiteral("filter-panel-close"));
    connect(close, &QPushButton::clicked, this, [this] {
        // Copied before the call because closing may destroy the panel, and onClose_ with it.
        auto run = onClose_;
        if (run) run();
    });
    close_ = close;
    header->addWidget(close);
    col->addLayout(header);

    auto* contentBox = new QWidget(this);
    contentLayout_ = new QVBoxLayout(contentBox);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    // The content takes all the height that is left, which keeps the header at the top and the
    // buttons at the bottom in every state.
    col->addWidget(contentBox, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    // Both buttons start without a style; updateActionPadding gives them one, since their padding
    // depends on the device type.
    auto* reset = actionButton(QStringLiteral("پاک کردن"), QString(), this);
    reset->setObjectName(QStringLiteral("filter-panel-reset"));
    reset->setFont(uiFont(15, 500));
    auto* apply = actionButton(QStringLiteral("اعمال"), QString(), this);
    apply->setObjectName(QStringLiteral("filter-panel-apply"));
    apply->setFont(uiFont(15, 700));
    reset_ = reset;
    apply_ = apply;
    actionButtons_ = {reset, apply};
    actions->addWidget(reset, 1);
    actions->addWidget(apply, 1);
    col->addLayout(actions);

    // The controller starts loading in its own constructor, so its first changed signal goes out
    // before the connection below exists. The refresh at the end of this constructor makes up for
    // it and shows whatever state the controller has reached by then.
    controller_ = new AdvancedFilterPanelController(repository, this);
    connect(reset, &QPushButton::clicked, controller_, &AdvancedFilterPanelController::reset);
    connect(apply, &QPushButton::clicked, this, &AdvancedFilterPanel::buildFilterQuery);
    connect(controller_, &AdvancedFilterPanelController::changed, this, &AdvancedFilterPanel::refresh);
    ResponsiveScope::listen(this, [this] { updateActionPadding(); });
    // Must come last: it uses the content layout, both action buttons and the controller.
    refresh();
}

// Searches the current content only, so a replaced form still waiting for deletion is not
// included. The list is empty while the spinner or the error shows.
QList<FilterDropdownField*> AdvancedFilterPanel::dropdowns() const {
    return content_ ? content_->findChildren<FilterDropdownField*>() : QList<FilterDropdownField*>();
}

// Matches the visible label, not the key the choice is stored under; the two differ for the IMDB
// field. Gives null when no form is shown.
FilterDropdownField* AdvancedFilterPanel::dropdown(const QString& label) const {
    for (FilterDropdownField* d : dropdowns())
        if (d->label() == label) return d;
    return nullptr;
}

QList<FilterToggle*> AdvancedFilterPanel::toggles() const {
    return content_ ? content_->findChildren<FilterToggle*>() : QList<FilterToggle*>();
}

FilterToggle* AdvancedFilterPanel::toggle(const QString& name) const {
    for (FilterToggle* t : toggles())
        if (t->name() == name) return t;
    return nullptr;
}

QWidget* AdvancedFilterPanel::retryButton() const {
    return content_ ? content_->findChild<QWidget*>(QStringLiteral("filter-panel-retry")) : nullptr;
}

// The cast gives null for missing content as well as for content of another type, so no separate
// test is needed.
bool AdvancedFilterPanel::showsSpinner() const { return qobject_cast<PageLoadingIndicator*>(content_.data()); }
bool AdvancedFilterPanel::showsError() const {
    return content_ && content_->objectName() == QStringLiteral("filter-panel-error");
}

// The pairs are complete before the callback runs, and the callback is called from a copy, so the
// owner may close the panel from inside it.
void AdvancedFilterPanel::buildFilterQuery() {
    const Pairs pairs = controller_->buildFilterQuery();
    auto run = onApply_;
    if (run) run(pairs);
}

void AdvancedFilterPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The device type may read differently once the panel has its place in the window, so the
    // padding is worked out again here.
    updateActionPadding();
}

void AdvancedFilterPanel::updateActionPadding() {
    // The action buttons' inner space follows the device type, read where the panel is shown: a panel
    // filled from the day cache is built before it is placed.
    const int pad = isDesktop(this) ? 20 : isMobile(this) ? 10 : 15;
    // Skips setting the style sheets again when nothing changed, which matters because refresh
    // comes through here on every choice. The initial -1 matches no padding, so the first call
    // goes through.
    if (pad == actionPadding_) return;
    actionPadding_ = pad;
    reset_->setStyleSheet(
        theme::styleSheet(
            u"QPushButton{color:@onSurface/170;background:@controlIdle;border:none;border-radius:12px;padding:%1px 0;}")
            .arg(pad));
    apply_->setStyleSheet(
        theme::styleSheet(
            u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:12px;padding:%1px 0;}")
            .arg(pad));
}

// Maps the controller's state to 0 (spinner), 1 (error) or 2 (form), with loading first. A form
// that already stands is updated in place, which keeps its scroll position, focus and typed text.
// Any other case builds new content; a form rebuilt after a reload takes its choices from the
// controller, so they survive the exchange.
void AdvancedFilterPanel::refresh() {
    updateActionPadding();

    const int state = controller_->loading() ? 0 : controller_->error() ? 1 : 2;
    if (state == 2 && shownState_ == 2) {
        for (FilterToggle* t : toggles()) t->setOn(controller_->toggle(t->name()));
        // Each dropdown finds its choice through the key buildForm stored on it as a property.
        for (FilterDropdownField* d : dropdowns())
            d->setSelected(controller_->selection(d->property("selectionKey").toString()));
        return;
    }
    shownState_ = state;
    // The old content is hidden now and deleted later because refresh may be running inside its
    // own click: retry calls the controller, which emits changed, which leads here while the
    // button is still emitting. Deleting at once would destroy the sender under its own signal.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // The director field belongs to the form being discarded; buildForm sets the pointer again.
    director_ = nullptr;
    if (state == 0) {
        content_ = new PageLoadingIndicator(theme::accent());
    } else if (state == 1) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("filter-panel-error"));
        auto* col = new QVBoxLayout(box);
        col->addStretch(1);
        auto* text = plainLabel(QStringLiteral("خطا در دریافت اطلاعات"), 15, 400, whiteAt(0.54), box);
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        auto* retry = new QPushButton(QStringLiteral("تلاش مجدد"), box);
        retry->setObjectName(QStringLiteral("filter-panel-retry"));
        retry->setFont(uiFont(14, 600));
        retry->setCursor(Qt::PointingHandCursor);
        retry->setIcon(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/history.svg"), QSize(18, 18), theme::accent(),
                                             devicePixelRatioF())));
        retry->setStyleSheet(theme::styleSheet(
            u"QPushButton{text-align:center;color:@accent;background:transparent;border:none;padding:6px 12px;}"));
        QPointer<AdvancedFilterPanelController> ctl(controller_);
        connect(retry, &QPushButton::clicked, box, [ctl] {
            // Forces the load and, through the controller's changed signal, replaces this error
            // box with the spinner before the answer is awaited.
            if (ctl) ctl->loadPanelFilterData(true);
        });
        col->addWidget(retry, 0, Qt::AlignHCenter);
        col->addStretch(1);
        content_ = box;
    } else {
        content_ = buildForm();
    }
    // The content is made without a parent and gets one from the layout here. Showing it before
    // that would open it as a window of its own.
    contentLayout_->addWidget(content_);
    content_->show();
}

// Builds the form from the controller's present state and returns it without a parent, for refresh
// to place. The callbacks hold the controller through a guarded pointer and take names and keys by
// value, since they outlive this function; the three row helpers capture by reference and serve
// only during the build.
QWidget* AdvancedFilterPanel::buildForm() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("filter-panel-form"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(22);
    AdvancedFilterPanelController* c = controller_;
    QPointer<AdvancedFilterPanelController> ctl(c);

    // One row of equally wide toggles. In the panel's right-to-left direction the first name
    // stands at the right. Each name must be one the controller knows: flip changes nothing for
    // another, and toggle reads it as off.
    auto toggleRow = [&](const QStringList& names) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        for (const QString& name : names)
            row->addWidget(new FilterToggle(
                               name, c->toggle(name),
                               [ctl, name] {
                                   if (ctl) ctl->flip(name);
                               },
                               form),
                           1);
        col->addLayout(row);
    };
    auto dropdownFor = [&](const QString& label, const QString& key) {
        auto* d = new FilterDropdownField(
            label, c->optionsFor(key), c->selection(key),
            [ctl, key](const QString& option) {
                if (ctl) ctl->select(key, option);
            },
            form);
        // refresh reads this property to bring the field up to date; without it the choice would
        // be looked up under an empty key.
        d->setProperty("selectionKey", key);
        return d;
    };
    auto pairRow = [&](QWidget* first, QWidget* second) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(first, 1);
        row->addWidget(second, 1);
        col->addLayout(row);
    };

    toggleRow({QStringLiteral("سریال"), QStringLiteral("انیمه"), QStringLiteral("فیلم")});
    pairRow(dropdownFor(QStringLiteral("ژانر"), QStringLiteral("ژانر")),
            dropdownFor(QStringLiteral("رده سنی"), QStringLiteral("رده سنی")));
    director_ = new QLineEdit(form);
    director_->setObjectName(QStringLiteral("filter-director"));
    director_->setPlaceholderText(QStringLiteral("نام کارگردان"));
    director_->setAlignment(Qt::AlignAbsolute | Qt::AlignRight |
                            Qt::AlignVCenter);  // the right edge, not the trailing one
    director_->setFixedHeight(40);
    director_->setFont(uiFont(12));
    // Filled before textChanged is connected, so restoring the text is not reported back to the
    // controller as typing.
    director_->setText(c->director());
    director_->setStyleSheet(theme::styleSheet(
        u"QLineEdit{color:@onSurface;background:transparent;border:0.8px solid @onSurface/77;border-radius:8px;padding:0 10px;}"
        "QLineEdit:focus{border-color:@accent;}"));
    connect(director_, &QLineEdit::textChanged, c, &AdvancedFilterPanelController::setDirector);
    QPointer<QLineEdit> field(director_);
    // A refresh in place leaves this field alone, so a reset needs its own signal to empty it.
    // Clearing emits textChanged, which passes the empty text to the controller again.
    connect(c, &AdvancedFilterPanelController::directorCleared, director_, [field] {
        if (field) field->clear();
    });
    pairRow(dropdownFor(QStringLiteral("کشور"), QStringLiteral("کشور")), director_);
    pairRow(dropdownFor(QStringLiteral("از سال"), QStringLiteral("از سال")),
            dropdownFor(QStringLiteral("تا سال"), QStringLiteral("تا سال")));
    // The IMDB field is the one whose label differs from its key.
    pairRow(dropdownFor(QStringLiteral("زبان"), QStringLiteral("زبان")),
            dropdownFor(QStringLiteral("امتیاز IMDB"), QStringLiteral("امتیاز")));
    pairRow(dropdownFor(QStringLiteral("ترتیب نمایش"), QStringLiteral("ترتیب نمایش")),
            dropdownFor(QStringLiteral("وضعیت پخش"), QStringLiteral("وضعیت پخش")));
    toggleRow({QStringLiteral("زیرنویس"), QStringLiteral("دوبله")});
    col->addStretch(1);
    scroll->setWidget(form);
    // Must follow setWidget, which turns the form's background filling on; left on, it would cover
    // the panel's own painted background.
    form->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

void AdvancedFilterPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The nearly opaque rounded card is painted here, behind the transparent form. The half pixel
    // inset keeps the 1 px border inside the widget.
    QColor fill = theme::color(theme::kSurfaceRaised);
    fill.setAlphaF(0.98);
    p.setPen(QPen(whiteAt(0.08), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

}  // namespace catalogue
