/*
 * Builds icon labels, push buttons and captioned cards from the theme's colours. An AccountButton
 * gets its style sheet once, in the constructor, and setBusy then changes its text, spinner and
 * enabled state together. A CaptionCard leaves its content to a child body widget and paints the
 * border and caption itself, so the layout margin and the painting both rest on kCaptionRise and
 * have to move together.
 */
#include "ui/components/AccountViews.h"

#include "ui/components/LoadingViews.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QLabel* accountIcon(const QString& asset, int size, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(tintedSvgPixmap(asset, QSize(size, size), colour, label->devicePixelRatioF()));
    return label;
}

AccountButton::AccountButton(const QString& label, Look look, QWidget* parent)
    : QPushButton(label, parent), look_(look), label_(label) {
    setCursor(Qt::PointingHandCursor);
    setFont(uiFont(look == Look::text ? 14 : 15, 700));
    // The ring takes the on-surface colour on the filled and grey looks and the accent on the
    // other three. On the filled look an accent ring would vanish into the accent background.
    spinner_ = new ButtonBusyRing(this,
                                  look == Look::filled || look == Look::grey ? theme::color(theme::kOnSurface)
                                                                             : theme::color(theme::kAccent),
                                  22);
    applyLook();
}

// Hides QPushButton::setIcon, which is not virtual and takes a QIcon, so the tinting happens only
// for calls made on an AccountButton.
void AccountButton::setIcon(const QString& asset) {
    QPushButton::setIcon(
        QIcon(tintedSvgPixmap(asset, QSize(22, 22), theme::color(theme::kOnSurface), devicePixelRatioF())));
    setIconSize(QSize(22, 22));
}

void AccountButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // label_ keeps the wording while the shown text is empty, so that the ring has the button to
    // itself. A text set directly through setText is replaced by label_ when the busy state ends.
    setText(busy ? QString() : label_);
    spinner_->setBusy(busy);
    // Ending the busy state enables the button whatever it was before, so a caller that wants it
    // disabled has to say so afterwards.
    setEnabled(!busy);
}

void AccountButton::applyLook() {
    QString css;
    switch (look_) {
    case Look::filled:
        css = theme::styleSheet(
            u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:14px;padding:0 16px;}"
            "QPushButton:hover{background:@accentHover;}"
            "QPushButton:disabled{background:@accentDisabled;color:@onSurface/153;}");
        break;
    case Look::outlined:
        css = theme::styleSheet(u"QPushButton{color:@onSurface;background:transparent;border:1.5px solid @accent;"
                                "border-radius:14px;padding:0 16px;}QPushButton:hover{background:@accent/30;}"
                                "QPushButton:disabled{color:@onSurface/102;border-color:@accentMuted;}");
        break;
    case Look::text:
        css = theme::styleSheet(u"QPushButton{color:@accent;background:transparent;border:none;padding:0 8px;}"
                                "QPushButton:hover{color:@accentLight;}QPushButton:disabled{color:@onSurface/89;}");
        break;
    case Look::grey:
        css = theme::styleSheet(
            u"QPushButton{color:@onSurface;background:@control;border:none;border-radius:14px;padding:0 16px;}"
            "QPushButton:hover{background:@controlHover;}"
            "QPushButton:disabled{color:@onSurface/102;}");
        break;
    case Look::dark:
        css = theme::styleSheet(u"QPushButton{color:@onSurface;background:@surface;border:1.5px solid @accent;"
                                "border-radius:12px;padding:0 10px;}QPushButton:hover{background:@accentTint;}");
        break;
    }
    // A styled button in a right-to-left window otherwise puts its icon in the middle and
    // its label at the far edge.
    setStyleSheet(css + QStringLiteral("QPushButton{text-align:center;}"));
}

CaptionCard::CaptionCard(const QString& caption, const QString& icon, QWidget* parent)
    : QWidget(parent), caption_(caption), icon_(icon), body_(new QWidget(this)) {
    auto* outer = new QVBoxLayout(this);
    // The content starts 26 px down: 12 to the border and 14 more, which clears the caption chip,
    // whose lower edge lies at 24.5.
    outer->setContentsMargins(0, kCaptionRise + 14, 0, 0);
    outer->addWidget(body_);
}

void CaptionCard::setColours(const QColor& border, const QColor& icon) {
    border_ = border;
    iconColour_ = icon;
    update();
}

void CaptionCard::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void CaptionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, kCaptionRise + 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 20, 20);

    const QFont font = uiFont(15, 500);
    const QFontMetricsF fm(font);
    const double textW = fm.horizontalAdvance(caption_);
    const bool hasIcon = !icon_.isEmpty();
    // 8 px of padding at each end, plus 20 for an icon and 8 for its gap. A 60 px title with an
    // icon gives 16 + 60 + 28 = 104.
    const double chipW = 16 + textW + (hasIcon ? 28 : 0);
    const double chipH = kCaptionRise * 2;
    const QRectF chip(box.right() - 30 - chipW, box.top() - kCaptionRise, chipW, chipH);
    // Filled after the border is drawn, so that the page colour interrupts the line behind the
    // caption.
    p.fillRect(chip, theme::color(theme::kBackground));
    // Right to left: the icon at the chip's right end, the title to its left.
    double x = chip.right() - 8;
    if (hasIcon) {
        drawTintedSvg(p, QRectF(x - 20, chip.center().y() - 10, 20, 20), icon_, iconColour_);
        x -= 28;
    }
    p.setFont(font);
    p.setPen(theme::color(theme::kOnSurfaceMuted));
    p.drawText(QRectF(x - textW, chip.top(), textW, chipH), Qt::AlignVCenter | Qt::AlignRight, caption_);
}
