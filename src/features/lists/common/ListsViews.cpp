/*
 * Builds the panels, chips, labels, input fields and back bar that several list screens share, and
 * wraps the navigator for them. The two field builders share one piece of style sheet and one
 * palette helper, so a change there reaches both. Page changes go through pushListsPage and
 * popListsPage, which find the navigator from any widget inside it; the back bar uses the latter.
 */
#include "features/lists/common/ListsViews.h"

#include "ui/components/AccountViews.h"
#include "ui/foundation/AnimationType.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lists {

namespace {
const QColor kHint(theme::color(theme::kOnSurface, 77));
// Declarations without a selector, so that a builder can wrap them in the selector of its own
// widget class.
const QString kFieldCss =
    theme::styleSheet(u"background:@surfaceRaised;color:@onSurface;border:none;border-radius:12px;padding:0 14px;");

// The style sheet sets a single text colour, so the fainter hint goes through the palette.
void hintColour(QWidget* field) {
    QPalette p = field->palette();
    p.setColor(QPalette::PlaceholderText, kHint);
    p.setColor(QPalette::Text, theme::color(theme::kOnSurface));
    field->setPalette(p);
}
}  // namespace

RoundedPanel::RoundedPanel(QColor fill, QColor border, double radius, QWidget* parent)
    : QWidget(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {}

void RoundedPanel::setColours(const QColor& fill, const QColor& border) {
    fill_ = fill;
    border_ = border;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A border with zero alpha means no pen at all, which is how a panel without a border is
    // requested.
    p.setPen(border_.alpha() > 0 ? QPen(border_, 1) : Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

ChipLabel::ChipLabel(const QString& text, QColor fill, QColor textColour, double px, QWidget* parent)
    : QLabel(text, parent), fill_(std::move(fill)) {
    setTextFormat(Qt::PlainText);
    setFont(uiFont(px, 700));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, textColour);
    setPalette(p);
    setAlignment(Qt::AlignCenter);
    // The margins count towards the label's size hint, and the fixed policy below holds the chip
    // to it: text 40 px wide gives a chip of 64.
    setContentsMargins(12, 4, 12, 4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The inner block ends this painter before QLabel opens its own, since a widget can have only one
// active painter at a time. The base call comes last so that the text lies on top of the fill.
void ChipLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    QLabel::paintEvent(event);
}

QLabel* wrappedLabel(const QString& text, double px, int weight, const QColor& colour, QWidget* parent) {
    QLabel* label = plainLabel(text, px, weight, colour, parent);
    label->setWordWrap(true);
    // Persian text starts at the right whatever the widget's direction.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    return label;
}

QLineEdit* darkLineField(const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setLayoutDirection(Qt::RightToLeft);
    // Without AlignAbsolute, Qt would mirror AlignRight to the left edge in a right-to-left field.
    field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field->setFont(uiFont(14, 400));
    field->setMinimumHeight(48);
    field->setStyleSheet(QStringLiteral("QLineEdit{") + kFieldCss + QStringLiteral("}"));
    hintColour(field);
    return field;
}

QPlainTextEdit* darkTextArea(const QString& hint, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setPlaceholderText(hint);
    field->setLayoutDirection(Qt::RightToLeft);
    field->setFont(uiFont(14, 400));
    // Tab moves on to the next field of the form instead of inserting a tab character.
    field->setTabChangesFocus(true);
    // The option is returned by value, so the changed copy has to be set back on the document. As
    // the document's default it also covers paragraphs typed later.
    QTextOption option = field->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    field->document()->setDefaultTextOption(option);
    // The padding added at the end overrides the one in kFieldCss, because the later of two equal
    // declarations wins.
    field->setStyleSheet(QStringLiteral("QPlainTextEdit{") + kFieldCss + QStringLiteral("padding:10px 8px;}"));
    // Five lines of the field's font, plus its padding.
    field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * 5 + 28);
    hintColour(field);
    return field;
}

// Without a navigator the page is deleted immediately, so it must be heap-allocated and the caller
// must not touch it after this call.
void pushListsPage(QWidget* from, QWidget* page) {
    Navigator* nav = Navigator::of(from);
    if (!nav) {
        delete page;
        return;
    }
    nav->push(buildPageRoute(page, AnimationType::fade));
}

bool popListsPage(QWidget* from) {
    Navigator* nav = Navigator::of(from);
    // A missing navigator gives false before pop is tried.
    return nav && nav->pop();
}

BackArrowBar::BackArrowBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    back_ = new QPushButton(this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setCursor(Qt::PointingHandCursor);
    back_->setFixedSize(44, 44);
    back_->setFlat(true);
    // The radius is half of the 44 px button, so the hover background is a circle.
    back_->setStyleSheet(theme::styleSheet(u"QPushButton{background:transparent;border:none;border-radius:22px;}"
                                           "QPushButton:hover{background:@onSurface/20;}"));
    // Right to left, "back" points to the right.
    back_->setIcon(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/chevron-right.svg"), QSize(24, 24),
                                         theme::color(theme::kOnSurface), devicePixelRatioF())));
    back_->setIconSize(QSize(24, 24));
    row->addWidget(back_, 0, Qt::AlignVCenter);  // first: at the start (the right)
    row->addStretch(1);
    // The navigator is looked up at the click rather than here, so the bar may be built before its
    // page has been placed in one.
    connect(back_, &QPushButton::clicked, this, [this] { popListsPage(this); });
}

}  // namespace lists
