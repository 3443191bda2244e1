#include "ui/components/CatalogueViews.h"

#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "core/TextUtils.h"

QLabel* plainLabel(const QString& text, double px, int weight, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(uiFont(px, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPushButton* filledButton(const QString& text, const QColor& background, const QColor& foreground, int height,
                          QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(uiFont(14, 700));
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:12px;padding:0 16px;}"
                       "QPushButton:disabled{background:%3;color:%4;}")
            .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb),
                 background.darker(150).name(QColor::HexArgb),
                 theme::color(theme::kOnSurface, 97).name(QColor::HexArgb)));
    return button;
}

QPushButton* circleCloseButton(int side, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    const QSize icon(side / 2, side / 2);
    button->setIcon(
        QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/close.svg"), icon, theme::color(theme::kOnSurface),
                              parent ? parent->devicePixelRatioF() : 1.0)));
    button->setIconSize(icon);
    button->setStyleSheet(
        theme::styleSheet(u"QPushButton{background:@onSurface/13;border:1px solid @onSurface/26;border-radius:%1px;}")
            .arg(side / 2));
    return button;
}

RemotePicture::RemotePicture(QWidget* parent) : QWidget(parent) {}

void RemotePicture::setAddress(const QString& address) {
    if (address == address_) return;
    address_ = address;
    pixmap_ = QPixmap();
    requested_ = false;
    pictures_.drop();  // a picture still under way is the old address's
    if (isVisible()) request();
    update();
}

void RemotePicture::setFallbackAsset(const QString& asset) {
    fallback_ = asset;
    fallbackPixmap_ = QPixmap();
    if (asset.isEmpty()) return;
    QPointer<RemotePicture> self(this);
    NetworkImageLoader::shared().load(asset).then(this, [self, asset](const QPixmap& pm) {
        if (!self || self->fallback_ != asset) return;
        self->fallbackPixmap_ = pm;
        self->update();
    });
}

void RemotePicture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    request();
}

void RemotePicture::request() {
    if (requested_ || address_.isEmpty()) return;
    requested_ = true;
    pictures_.run(
        this, NetworkImageLoader::shared().load(address_),
        [this](const QPixmap& pm) {
            pixmap_ = pm;
            update();
        },
        [] {});
}

void RemotePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = rect();
    QPainterPath clip;
    if (circle_) {
        clip.addEllipse(r);
    } else if (topOnly_) {
        // Rounded at the top, square where the card's body continues below.
        const double d = std::min(radius_, r.height());
        clip.addRoundedRect(r.adjusted(0, 0, 0, d), radius_, radius_);
        clip = clip.intersected([&] {
            QPainterPath box;
            box.addRect(r);
            return box;
        }());
    } else {
        clip.addRoundedRect(r, radius_, radius_);
    }
    p.setClipPath(clip);
    p.fillRect(r, fill_);
    const QPixmap& shown = !pixmap_.isNull() ? pixmap_ : fallbackPixmap_;
    if (!shown.isNull()) {
        // Centred, cropped to fill or scaled to show whole.
        const QSizeF src = shown.size() / shown.devicePixelRatio();
        const double across = r.width() / src.width(), down = r.height() / src.height();
        const double scale = fit_ == Fit::crop ? std::max(across, down) : std::min(across, down);
        const QSizeF drawn = src * scale;
        const QRectF target((r.width() - drawn.width()) / 2, (r.height() - drawn.height()) / 2, drawn.width(),
                            drawn.height());
        p.drawPixmap(target, shown, QRectF(QPointF(0, 0), shown.size()));
    }
    if (tint_.alpha()) p.fillRect(r, tint_);
    if (hasShade_) p.fillRect(r, QBrush(shade_));
}

FitTextLine::FitTextLine(const QString& text, double px, int weight, const QColor& colour, QWidget* parent)
    : QWidget(parent), text_(text), px_(px), weight_(weight), colour_(colour) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double FitTextLine::fittedPixelSize() const {
    const double natural = QFontMetricsF(uiFont(px_, weight_)).horizontalAdvance(text_);
    if (natural <= width() || natural <= 0) return px_;
    return std::max(1.0, px_ * width() / natural);
}

QSize FitTextLine::sizeHint() const {
    const QFontMetricsF fm(uiFont(px_, weight_));
    return {int(std::ceil(fm.horizontalAdvance(text_))), int(std::ceil(fm.height()))};
}

void FitTextLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(uiFont(fittedPixelSize(), weight_));
    p.setPen(colour_);
    // Plain text: drawText never interprets markup.
    const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignHorizontal_Mask;
    p.drawText(rect(), int(side | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine, text_);
}

TintedIcon::TintedIcon(const QString& asset, int size, const QColor& tint, QWidget* parent)
    : QWidget(parent), asset_(asset), tint_(tint) {
    setFixedSize(size, size);
}

void TintedIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawTintedSvg(p, rect(), asset_, tint_);
}

void clearLayout(QLayout* layout) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) delete w;
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

ParagraphText::ParagraphText(const QString& text, double px, const QColor& colour, double lineHeight,
                             Qt::Alignment alignment, QWidget* parent)
    : ParagraphView(text, uiFont(px), colour, lineHeight, parent) {
    setAlignment(alignment);
}
