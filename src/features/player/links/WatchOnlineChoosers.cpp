/*
 * Builds the two choosers of the watch-online bar, one showing a text and one showing only an icon
 * when closed. Each constructor first drops a selection its items do not hold, then gives an
 * AnchoredDropdown the callback and the builders for field and list rows. Both share fieldBox(),
 * arrowLabel() and listItem(). What the field shows is fixed at construction, so showing another
 * selection takes a new widget.
 */
#include "features/player/links/WatchOnlineChoosers.h"

#include "features/player/links/LinkViews.h"
#include "ui/components/AnchoredDropdown.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace player {

namespace {
const QString kDim = theme::styleSheet(u"@onSurface/140");

// Only the height is fixed; the width is left to the chooser around it. The style rule names the
// object so that the labels inside don't get the border as well.
QWidget* fieldBox(QWidget* parent, bool open) {
    auto* field = new QWidget(parent);
    field->setObjectName(QStringLiteral("watch-chooser-field"));
    field->setAttribute(Qt::WA_StyledBackground);
    field->setFixedHeight(45);
    field->setCursor(Qt::PointingHandCursor);
    field->setStyleSheet(
        theme::styleSheet(u"#watch-chooser-field{background:@surfaceRaised;border-radius:12px;border:1px solid %1;}")
            .arg(open ? theme::accent().name() : theme::styleSheet(u"@onSurface/30")));
    return field;
}

QLabel* arrowLabel(QWidget* parent, bool open) {
    return linkIconLabel(
        parent, open ? QStringLiteral("assets/icons/arrow_down.svg") : QStringLiteral("assets/icons/chevron-left.svg"),
        14, open ? theme::accent() : theme::color(theme::kOnSurface, 140));
}

// A list item: the label read left to right and a red check on the selected one.
QWidget* listItem(QWidget* parent, const QString& icon, const QString& text, bool selected) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // With no icon the label is left out altogether, as an empty one would still cost the row a
    // gap of 8.
    if (!icon.isEmpty()) row->addWidget(linkIconLabel(item, icon, 16, theme::color(theme::kOnSurface)));
    auto* label = new QLabel(item);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(uiFont(13, 400));
    label->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    row->addWidget(label, 1);
    if (selected)
        row->addWidget(linkIconLabel(item, QStringLiteral("assets/icons/check-circle.svg"), 16, theme::accent()));
    return item;
}
}  // namespace

WatchOnlineDropdown::WatchOnlineDropdown(QVariantList items, QVariant value, QString placeholder,
                                         std::function<void(const QVariant&)> onChanged,
                                         std::function<QString(const QVariant&)> itemLabel, QWidget* parent)
    : QWidget(parent) {
    // A value the items do not hold shows as no value.
    if (!items.contains(value)) value = QVariant();
    // From here on an invalid QVariant means that nothing is chosen. itemLabel is called without a
    // check, here and for each row, so it must not be empty, whereas onChanged may be.
    const bool hasValue = value.isValid();
    shownText_ = hasValue ? itemLabel(value) : placeholder;
    // A local copy, so that the field builder owns its text and needs no access to this widget.
    const QString shown = shownText_;
    AnchoredDropdownStyle style;
    style.itemHeight = 35;
    style.minMenuWidth = 80;
    style.maxMenuWidth = 250;
    style.alignRight = true;
    dropdown_ = new AnchoredDropdown(
        items, value,
        [onChanged](const QVariant& v) {
            if (onChanged) onChanged(v);
        },
        [shown, hasValue](QWidget* p, bool open) {
            QWidget* field = fieldBox(p, open);
            auto* row = new QHBoxLayout(field);
            row->setContentsMargins(10, 0, 8, 0);
            row->setSpacing(4);
            auto* text = new QLabel(field);
            text->setObjectName(QStringLiteral("watch-chooser-text"));
            text->setTextFormat(Qt::PlainText);
            text->setLayoutDirection(Qt::LeftToRight);
            text->setAlignment(Qt::AlignCenter);
            text->setFont(uiFont(13, hasValue ? 700 : 400));
            // Together with the Ignored policy this stops a long text from widening the field: the
            // label takes whatever width the row has left, down to 1, and its own text length has
            // no say.
            text->setMinimumWidth(1);
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            text->setText(shown);
            // The missing value is tested first, so a placeholder stays dim even while the list is
            // open and only the border and arrow change colour. A chosen value turns to the accent
            // when open.
            const QString colour = !hasValue ? kDim
                : open                       ? theme::accent().name()
                                             : theme::css(theme::color(theme::kOnSurface));
            text->setStyleSheet(QStringLiteral("color:%1;background:transparent;border:none;").arg(colour));
            row->addWidget(text, 1);
            row->addWidget(arrowLabel(field, open));
            return field;
        },
        [itemLabel](QWidget* p, const QVariant& item, bool selected) {
            return listItem(p, QString(), itemLabel(item), selected);
        },
        style, this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dropdown_);
}

QString WatchOnlineDropdown::shownText() const { return shownText_; }

WatchOnlineTypeDropdown::WatchOnlineTypeDropdown(const QStringList& types, const QString& selected,
                                                 std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent) {
    QVariantList items;
    for (const auto& t : types) items.append(t);
    // The empty string stands for no selection here, and it is passed on below as an invalid
    // QVariant. An empty entry among the types would therefore also count as nothing chosen.
    const QString shown = types.contains(selected) ? selected : QString();
    AnchoredDropdownStyle style;
    style.itemHeight = 40;
    style.menuWidth = 180;
    style.alignRight = true;
    dropdown_ = new AnchoredDropdown(
        items, shown.isEmpty() ? QVariant() : QVariant(shown),
        [onChanged](const QVariant& v) {
            if (onChanged) onChanged(v.toString());
        },
        [shown](QWidget* p, bool open) {
            QWidget* field = fieldBox(p, open);
            auto* row = new QHBoxLayout(field);
            row->setContentsMargins(6, 0, 6, 0);
            row->setSpacing(2);
            // Open is tested first, unlike the text chooser: the icon turns to the accent even
            // when no type is chosen.
            const QColor colour = open ? theme::accent()
                : shown.isEmpty()      ? theme::color(theme::kOnSurface, 140)
                                       : theme::color(theme::kOnSurface);
            // An unset field has an icon of its own, because linkTypeIcon() would answer the globe
            // for an empty text and make it look like an original-language choice.
            row->addWidget(linkIconLabel(
                field, shown.isEmpty() ? QStringLiteral("assets/icons/language.svg") : linkTypeIcon(shown), 18,
                colour));
            row->addWidget(arrowLabel(field, open));
            return field;
        },
        [](QWidget* p, const QVariant& item, bool selected) {
            return listItem(p, linkTypeIcon(item.toString()), item.toString(), selected);
        },
        style, this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dropdown_);
    // Enough for the icon row: margins of 6 + 6, an 18 wide icon, a gap of 2 and a 14 wide arrow
    // make 46. A wider icon or arrow has to be weighed against this.
    setFixedWidth(55);
}

}  // namespace player
