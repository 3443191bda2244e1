/*
 * Builds the small widgets the links tabs are made of: icon and text labels, bordered panels, two
 * dropdown choosers and the file button. Both choosers hand an AnchoredDropdown one builder for
 * the closed or open field and one for list items, so their looks come from chooserField() and
 * chooserItem(). The chosen text is captured at construction; a new choice only goes out through
 * the callback. LinkButton paints itself and switches between its text and a busy ring as
 * setLoading() is called.
 */
#include "features/player/links/LinkViews.h"

#include "ui/components/AnchoredDropdown.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace player {

// Looks for a word inside the type, so longer server texts match too: "دوبله فارسی" gives the
// microphone, "زیرنویس چسبیده" the caption sign and "زبان اصلی" the globe. The dubbed test runs
// first, so a type naming both gets the microphone.
QString linkTypeIcon(const QString& type) {
    if (type.contains(QStringLiteral("دوبله"))) return QStringLiteral("assets/icons/microphone.svg");
    if (type.contains(QStringLiteral("زیرنویس"))) return QStringLiteral("assets/icons/closed-caption.svg");
    return QStringLiteral("assets/icons/globe.svg");
}

QWidget* linkPanel(QWidget* parent, const QString& objectName) {
    auto* w = new QWidget(parent);
    w->setObjectName(objectName);
    // Without this attribute a bare QWidget may not draw the background and border its style sheet
    // sets.
    w->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name so that child widgets don't inherit the border. The name
    // must therefore be a valid style sheet identifier. Theme colours are filled in first, then
    // arg() puts the name in place of %1.
    w->setStyleSheet(
        theme::styleSheet(u"#%1{background:@surfaceLow;border:1px solid @onSurface/20;border-radius:16px;}")
            .arg(objectName));
    return w;
}

QLabel* linkLabel(QWidget* parent, const QString& objectName, double px, int weight, const QString& colour) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setFont(uiFont(px, weight));
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;border:none;").arg(colour));
    return l;
}

// The parent must not be null: its pixel ratio is read here, once, to render the icon sharply. The
// pixmap isn't rendered again if the ratio changes later.
QLabel* linkIconLabel(QWidget* parent, const QString& asset, int size, const QColor& tint) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    l->setPixmap(tintedSvgPixmap(asset, QSize(size, size), tint, parent->devicePixelRatioF()));
    return l;
}

// Answers the label and not the panel, so the caller can set the text later. The panel is the
// label's parentWidget(), which is what has to go into a layout.
QLabel* linkInfoHeader(QWidget* parent, const QString& panelName, const QString& labelName) {
    auto* header = linkPanel(parent, panelName);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    row->addWidget(linkIconLabel(header, QStringLiteral("assets/icons/informationcircle.svg"), 20, theme::accent()));
    auto* label = linkLabel(header, labelName, 14, 500, theme::css(theme::color(theme::kOnSurface)));
    row->addWidget(label, 1);
    return label;
}

// Tries sizes in steps of half a pixel. From 14 down to 9 it measures 14, 13.5 and so on to 9.5,
// then answers 9 without measuring it, so a very long text can still be wider than `width` at the
// minimum.
double fittedFontSize(const QString& text, int width, double maxPx, double minPx, int weight) {
    for (double px = maxPx; px > minPx; px -= 0.5)
        if (QFontMetrics(uiFont(px, weight)).horizontalAdvance(text) <= width) return px;
    return minPx;
}

namespace {
// Shared by the field, both chooser widgets and the font fitting, so changing it moves them all
// together.
constexpr int kDropdownWidth = 140;

// The field of both choosers: the text and an arrow pointing left, red
// border, text and downward arrow while the list is open.
QWidget* chooserField(QWidget* parent, const QString& text, bool open, bool redTextWhenOpen) {
    auto* field = new QWidget(parent);
    field->setObjectName(QStringLiteral("link-chooser-field"));
    field->setAttribute(Qt::WA_StyledBackground);
    field->setFixedSize(kDropdownWidth, 42);
    field->setCursor(Qt::PointingHandCursor);
    field->setStyleSheet(
        theme::styleSheet(u"#link-chooser-field{background:@surfaceRaised;border-radius:12px;border:1px solid %1;}")
            .arg(open ? theme::accent().name() : theme::styleSheet(u"@onSurface/30")));
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(6);
    auto* label = new QLabel(field);
    label->setObjectName(QStringLiteral("link-chooser-text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // What the row leaves for the text: 140 less the margins of 12 and 10, the gap of 6 and the 16
    // wide arrow, so 96. These numbers have to follow the layout above and the arrow's size below.
    const int textWidth = kDropdownWidth - 12 - 10 - 6 - 16;
    label->setFont(uiFont(fittedFontSize(text, textWidth, 14, 9, 500), 500));
    label->setStyleSheet(
        QStringLiteral("color:%1;background:transparent;border:none;")
            .arg(open && redTextWhenOpen ? theme::accent().name() : theme::css(theme::color(theme::kOnSurface))));
    row->addWidget(label, 1);
    row->addWidget(linkIconLabel(
        field, open ? QStringLiteral("assets/icons/arrow_down.svg") : QStringLiteral("assets/icons/chevron-left.svg"),
        16, open ? theme::accent() : theme::color(theme::kOnSurface)));
    return field;
}

// One row of the open list. The check mark is added only to the selected row.
QWidget* chooserItem(QWidget* parent, const QString& text, bool selected) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new QLabel(item);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // The 22 is the check mark and its gap, 16 + 6. It is taken off for unselected rows too, so a
    // text has the same size whether or not it is selected: it must fit 140 - 24 - 22 = 94.
    label->setFont(uiFont(fittedFontSize(text, kDropdownWidth - 24 - 22, 13, 9, 400), 400));
    label->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    row->addWidget(label, 1);
    if (selected) {
        auto* check = new QLabel(item);
        check->setObjectName(QStringLiteral("link-chooser-check"));
        check->setStyleSheet(QStringLiteral("background:transparent;"));
        check->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/check-circle.svg"), QSize(16, 16),
                                         theme::accent(), item->devicePixelRatioF()));
        row->addWidget(check);
    }
    return item;
}

AnchoredDropdownStyle chooserStyle() {
    AnchoredDropdownStyle style;
    style.itemHeight = 40;
    style.alignRight = false;
    return style;
}

QString seasonText(int season) { return QStringLiteral("فصل ") + QString::number(season); }
}  // namespace

LinkTypeDropdown::LinkTypeDropdown(const QStringList& types, const QString& selected,
                                   std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent) {
    QVariantList items;
    for (const auto& t : types) items.append(t);
    // The builders capture by value because the dropdown calls them after this constructor has
    // returned. An empty onChanged is allowed and simply drops the choice.
    dropdown_ = new AnchoredDropdown(
        items, selected,
        [onChanged](const QVariant& v) {
            if (onChanged) onChanged(v.toString());
        },
        [selected](QWidget* p, bool open) { return chooserField(p, selected, open, true); },
        [](QWidget* p, const QVariant& item, bool isSelected) { return chooserItem(p, item.toString(), isSelected); },
        chooserStyle(), this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dropdown_);
    setFixedWidth(kDropdownWidth);
}

LinkSeasonDropdown::LinkSeasonDropdown(const QList<int>& seasons, int selected, std::function<void(int)> onChanged,
                                       QWidget* parent)
    : QWidget(parent) {
    QVariantList items;
    for (int s : seasons) items.append(s);
    // The items stay plain numbers and become text only when drawn, so season 3 is stored as 3,
    // shown as "فصل 3" and handed to the callback as 3. Here the field's text keeps its colour
    // while the list is open; only the border and arrow turn to the accent.
    dropdown_ = new AnchoredDropdown(
        items, selected,
        [onChanged](const QVariant& v) {
            if (onChanged) onChanged(v.toInt());
        },
        [selected](QWidget* p, bool open) { return chooserField(p, seasonText(selected), open, false); },
        [](QWidget* p, const QVariant& item, bool isSelected) {
            return chooserItem(p, seasonText(item.toInt()), isSelected);
        },
        chooserStyle(), this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dropdown_);
    setFixedWidth(kDropdownWidth);
}

// The text is kept twice: label_ holds it for good, while the button's own text is emptied during
// a wait.
LinkButton::LinkButton(const QString& text, QWidget* parent) : QPushButton(text, parent), label_(text) {
    setObjectName(QStringLiteral("link-button"));
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    setFont(uiFont(13, 500));
    // Painted here rather than by a style sheet of its own: a season holds hundreds of these, and
    // each sheet was read and kept for its one button.
    setAttribute(Qt::WA_Hover);
    // The button stays enabled while loading, so clicked() still fires. Owners should connect to
    // activated(), which is held back until the wait is over.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!loading_) Q_EMIT activated();
    });
}

// Calling it again with the same state does nothing, so it can be called freely on each refresh.
// Emptying the text keeps it from showing under the ring, and label_ brings it back. The ring is
// made once, then reused for later waits.
void LinkButton::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    setText(loading ? QString() : label_);
    // Made on the first wait: most buttons never wait.
    if (!spinner_ && loading) spinner_ = new ButtonBusyRing(this, theme::color(theme::kOnSurface));
    if (spinner_) spinner_->setBusy(loading);
}

// Takes over all the painting of QPushButton. It draws text() and not label_, which is why the
// emptied text leaves just the red shape while loading. The fill depends on underMouse(), so the
// hover attribute set in the constructor is needed for a repaint when the pointer enters or
// leaves.
void LinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(underMouse() ? theme::kAccentDark : theme::kAccent));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    p.setPen(theme::color(theme::kOnSurface));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace player
