#include "features/catalogue/categories/PopularItemsSection.h"

#include "features/catalogue/categories/GenreTapTarget.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

namespace {
class PopularCard : public GenreTapTarget {
public:
    PopularCard(const PopularItem& item, std::function<void()> onTap, QWidget* parent)
        : GenreTapTarget(std::move(onTap), parent), item_(item) {
        setFixedSize(160, 110);
        setToolTip(plainToolTip(item.title));
        if (!item.image.isEmpty()) {
            QPointer<PopularCard> self(this);
            NetworkImageLoader::shared().load(item.image).then(this, [self](const QPixmap& pm) {
                if (!self) return;
                self->pixmap_ = pm;
                self->update();
            });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 15, 15);
        p.setClipPath(clip);
        if (item_.image.isEmpty()) {
            p.fillRect(rect(), theme::color(theme::kAccent));
        } else {
            p.fillRect(rect(), theme::color(theme::kSurfaceHigh));
            if (!pixmap_.isNull()) {
                const QSizeF s = QSizeF(pixmap_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
                p.drawPixmap(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()),
                             pixmap_, pixmap_.rect());
            }
            p.fillRect(rect(), theme::color(theme::kShade, 51));
        }
        QLinearGradient shade(0, height(), 0, height() / 2.0);
        shade.setColorAt(0, theme::color(theme::kShade, 230));
        shade.setColorAt(1, QColor(Qt::transparent));
        p.fillRect(rect(), shade);
        p.setPen(theme::color(theme::kOnSurface));
        p.setFont(uiFont(14, 700));
        const QFontMetricsF fm(p.font());
        p.drawText(QRectF(8, height() - 10 - fm.height(), width() - 16, fm.height()), Qt::AlignCenter,
                   fm.elidedText(item_.title, Qt::ElideRight, width() - 16));
    }

private:
    PopularItem item_;
    QPixmap pixmap_;
};
}  // namespace

PopularItemsSection::PopularItemsSection(const QList<PopularItem>& items, std::function<void(const PopularItem&)> onTap,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(20, 0, 20, 0);
    auto* chip = new QWidget(this);
    chip->setObjectName(QStringLiteral("popularTitleChip"));
    chip->setStyleSheet(theme::styleSheet(
        u"#popularTitleChip { border-radius: 10px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @accent/204, stop:1 @accentDeep); }"));
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(15, 8, 15, 8);
    chipLayout->setSpacing(10);
    auto* icon = new QLabel(chip);
    icon->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/video-favourite.svg"), QSize(20, 20),
                                    theme::color(theme::kOnSurface), devicePixelRatioF()));
    auto* label = new QLabel(QStringLiteral("محبوب ترین ها"), chip);
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(14, 700));
    label->setStyleSheet(theme::styleSheet(u"color: @onSurface; background: transparent;"));
    chipLayout->addWidget(icon);
    chipLayout->addWidget(label);
    chipRow->addWidget(chip);
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    column->addSpacing(15);
    auto* rail = new HorizontalRail(110, 15, 15, this);
    for (const PopularItem& item : items) {
        auto* card = new PopularCard(
            item,
            [onTap, item] {
                if (onTap) onTap(item);
            },
            rail);
        cards_.append(card);
        rail->addItem(card);
    }
    column->addWidget(rail);
}

}  // namespace catalogue
