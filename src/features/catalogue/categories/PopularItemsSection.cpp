/*
 * Builds a titled strip of cards, one for each popular item, in a horizontal rail. A card puts a
 * picture and a title label on top of a tap target and lets clicks fall through both to it. The
 * section wraps the caller's callback for each card so that it receives the item that was tapped.
 * Cards are made once in the constructor, so a different list needs a new section.
 */
#include "features/catalogue/categories/PopularItemsSection.h"

#include "features/catalogue/categories/GenreTapTarget.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HorizontalRail.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// A popular item: its picture, darkened, under its title; the accent colour when it has none.
class PopularCard : public GenreTapTarget {
public:
    PopularCard(const PopularItem& item, std::function<void()> onTap, QWidget* parent)
        : GenreTapTarget(std::move(onTap), parent) {
        // The size comes first, because the picture takes its geometry from rect() and the title
        // from width() and height(). The children are placed by hand, which works because the
        // card's size is fixed.
        setFixedSize(160, 110);
        setToolTip(plainToolTip(item.title));
        auto* picture = new RemotePicture(this);
        picture->setGeometry(rect());
        // Without this the picture, which covers the card, would take the clicks meant for the tap
        // target below it.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setCornerRadius(15);
        // The tint is used when there is an address; the accent fill stays untinted.
        if (item.image.isEmpty()) {
            picture->setFillColour(theme::color(theme::kAccent));
        } else {
            picture->setTint(theme::color(theme::kShade, 51));
            picture->setAddress(item.image);
        }
        // The points are fractions rather than pixels: darkest at 1, fully clear at 0.5.
        QLinearGradient foot(0, 1, 0, 0.5);
        foot.setColorAt(0, theme::color(theme::kShade, 230));
        foot.setColorAt(1, QColor(Qt::transparent));
        picture->setShade(foot);
        // Created after the picture, so it is stacked above it.
        auto* title = elidedLabel(item.title, 14, 700, theme::color(theme::kOnSurface), this);
        title->setAlignment(Qt::AlignCenter);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int line = title->sizeHint().height();
        // Puts the label 10 above the bottom edge. A line height of 20 gives y = 110 - 10 - 20 =
        // 80, and the width is 160 - 16 = 144.
        title->setGeometry(8, height() - 10 - line, width() - 16, line);
    }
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
