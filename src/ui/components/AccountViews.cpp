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
    spinner_ = new ButtonBusyRing(
        this, look == Look::filled || look == Look::grey ? QColor(Qt::white) : theme::color(theme::kAccent), 22);
    applyLook();
}

void AccountButton::setIcon(const QString& asset) {
    QPushButton::setIcon(QIcon(tintedSvgPixmap(asset, QSize(22, 22), Qt::white, devicePixelRatioF())));
    setIconSize(QSize(22, 22));
}

void AccountButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    setText(busy ? QString() : label_);
    spinner_->setBusy(busy);
    setEnabled(!busy);
}

void AccountButton::applyLook() {
    QString css;
    switch (look_) {
    case Look::filled:
        css =
            QStringLiteral("QPushButton{color:white;background:#D32F2F;border:none;border-radius:14px;padding:0 16px;}"
                           "QPushButton:hover{background:#E53935;}"
                           "QPushButton:disabled{background:#7A2323;color:rgba(255,255,255,0.6);}");
        break;
    case Look::outlined:
        css = QStringLiteral("QPushButton{color:white;background:transparent;border:1.5px solid #D32F2F;"
                             "border-radius:14px;padding:0 16px;}QPushButton:hover{background:rgba(211,47,47,0.12);}"
                             "QPushButton:disabled{color:rgba(255,255,255,0.4);border-color:#5A2323;}");
        break;
    case Look::text:
        css = QStringLiteral("QPushButton{color:#D32F2F;background:transparent;border:none;padding:0 8px;}"
                             "QPushButton:hover{color:#EF5350;}QPushButton:disabled{color:rgba(255,255,255,0.35);}");
        break;
    case Look::grey:
        css =
            QStringLiteral("QPushButton{color:white;background:#3A3A3A;border:none;border-radius:14px;padding:0 16px;}"
                           "QPushButton:hover{background:#474747;}"
                           "QPushButton:disabled{color:rgba(255,255,255,0.4);}");
        break;
    case Look::dark:
        css = QStringLiteral("QPushButton{color:white;background:#1E1E1E;border:1.5px solid #D32F2F;"
                             "border-radius:12px;padding:0 10px;}QPushButton:hover{background:#2A1A1A;}");
        break;
    }
    // A styled button in a right-to-left window otherwise puts its icon in the middle and
    // its label at the far edge.
    setStyleSheet(css + QStringLiteral("QPushButton{text-align:center;}"));
}

CaptionCard::CaptionCard(const QString& caption, const QString& icon, QWidget* parent)
    : QWidget(parent), caption_(caption), icon_(icon), body_(new QWidget(this)) {
    auto* outer = new QVBoxLayout(this);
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
    const double chipW = 16 + textW + (hasIcon ? 28 : 0);
    const double chipH = kCaptionRise * 2;
    const QRectF chip(box.right() - 30 - chipW, box.top() - kCaptionRise, chipW, chipH);
    p.fillRect(chip, theme::color(theme::kBackground));
    // Right to left: the icon at the chip's right end, the title to its left.
    double x = chip.right() - 8;
    if (hasIcon) {
        drawTintedSvg(p, QRectF(x - 20, chip.center().y() - 10, 20, 20), icon_, iconColour_);
        x -= 28;
    }
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 179));
    p.drawText(QRectF(x - textW, chip.top(), textW, chipH), Qt::AlignVCenter | Qt::AlignRight, caption_);
}
