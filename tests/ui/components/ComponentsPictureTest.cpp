/*
 * Builds one right-to-left page from the shared components, with posters fetched from a local
 * FakeService, and saves a grab of it as a PNG. The order matters: the service starts first, the
 * loader is made shared before the cards exist, and the dropdown opens once all six pictures are
 * in. The checks cover the waits, the open menu, the saving of the file and the picture's size;
 * how the page looks is not compared with anything.
 */
#include "FakeService.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/AnchoredDropdown.h"
#include "ui/components/CaptionedBox.h"
#include "ui/components/GradientTitleChip.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/OverlayLayer.h"
#include <QVariantAnimation>  // before the overlay header, which holds a QPointer to one

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// Renders a page of the shared views (poster grid, page bar, an open dropdown)
// and keeps the picture under the build folder for people to look at.
TEST(ComponentsPictureTest, PosterGridWithPageBarAndOpenDropdown) {
    FakeService service;
    ASSERT_GT(service.start(), 0);
    {
        // The block ends before the service stops. Its locals go in reverse order: the window with
        // its cards, then the loader, then the cache folder. The folder is new for each run, so no
        // picture comes from an earlier one.
        QTemporaryDir cache;
        NetworkImageSettings settings;
        settings.cacheFolder = cache.path();
        NetworkImageLoader loader(settings);
        NetworkImageLoader::setShared(&loader);

        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0x15, 0x15, 0x15));
        window.setPalette(pal);
        window.resize(1280, 900);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 20, 0, 0);
        column->addWidget(new PageTitle(QStringLiteral("فیلم های جدید")));

        auto* controls = new QHBoxLayout;
        controls->setContentsMargins(48, 10, 48, 0);
        controls->addWidget(new GradientTitleChip(QStringLiteral("پیشنهاد ویژه"), {}, "assets/icons/play.svg"));
        controls->addStretch(1);
        AnchoredDropdownStyle style;
        style.alignRight = true;
        style.minMenuWidth = 80;
        style.maxMenuWidth = 250;
        style.itemHeight = 35;
        style.itemPadding = 10;
        const QVariantList qualities{"1080p", "720p", "480p", QStringLiteral("دوبله فارسی")};
        auto* dropdown = new AnchoredDropdown(
            qualities, QVariant("720p"), [](const QVariant&) {},
            [](QWidget* parent, bool open) {
                auto* l = new QLabel(open ? QStringLiteral("کیفیت ▴") : QStringLiteral("کیفیت ▾"), parent);
                l->setStyleSheet("color:white;background:#252525;border-radius:10px;padding:6px 14px;");
                return l;
            },
            [](QWidget*, const QVariant& item, bool selected) {
                auto* l = new QLabel(item.toString());
                l->setStyleSheet(selected ? "color:#D32F2F;font-weight:bold;" : "color:white;");
                return l;
            },
            style);
        dropdown->setFixedSize(160, 40);
        controls->addWidget(dropdown);
        // The chip and the dropdown were made without a parent; adding their row to the window's
        // column makes the window their parent and owner.
        column->addLayout(controls);

        auto* gridBox = new QWidget;
        auto* grid = new QGridLayout(gridBox);
        // Six cards fit the window's width of 1280: 2 * 48 for the margins, 6 * 184 for the cards
        // and 5 * 15 for the gaps make 1275.
        grid->setContentsMargins(48, 20, 48, 0);
        grid->setHorizontalSpacing(15);
        grid->setVerticalSpacing(20);
        const QStringList titles{
            QStringLiteral("پرستیژ"),       QStringLiteral("ارباب حلقه ها: بازگشت پادشاه نسخه ی گسترش یافته"),
            QStringLiteral("شهر خدا"),      QStringLiteral("حمله به تایتان"),
            QStringLiteral("Interstellar"), QStringLiteral("روزی روزگاری در آناتولی")};
        std::vector<MediaPosterCard*> cards;
        for (int i = 0; i < 6; ++i) {
            MediaPosterCardProps p;
            p.title = titles[i];
            // The index runs from 0 to 5, so the names go from poster01.jpg to poster06.jpg; the
            // fixed zero holds for single digits only.
            p.imageUrl = QString::fromStdString(service.url("/media/posters/poster0" + std::to_string(i + 1) + ".jpg"));
            p.rating = QStringLiteral("8.%1").arg(i);
            p.genres = i == 2 ? QStringList{QStringLiteral("جنایی")}
                              : QStringList{QStringLiteral("درام"), QStringLiteral("معمایی"), QStringLiteral("علمی")};
            p.isAnime = i == 3;
            p.bottomText = i == 3 ? QStringLiteral("در حال پخش") : QString::number(2000 + i * 3);
            // The index varies the marks: cards 0, 2 and 4 have hasSub, 0 and 3 have hasDub, so
            // card 0 has both and cards 1 and 5 neither. Card 3 is the anime one and has a status
            // text instead of a year.
            p.hasSub = i % 2 == 0;
            p.hasDub = i % 3 == 0;
            p.width = 184;
            auto* card = new MediaPosterCard(p);
            card->setFixedHeight(qRound(184 * MediaPosterCard::kHeightRatio));
            cards.push_back(card);
            grid->addWidget(card, 0, i);
        }
        column->addWidget(gridBox);
        column->addWidget(new PaginationBar(4, 10, {}, {}, {}));
        column->addStretch(1);

        window.show();
        ASSERT_TRUE(waitUntil(
            [&] { return std::all_of(cards.begin(), cards.end(), [](auto* c) { return c->hasPicture(); }); }));
        dropdown->openMenu();
        // The grab below takes the window as it is at that moment, so the opened menu must have
        // come to rest first.
        ASSERT_TRUE(waitForSettledWindow(&window));
        ASSERT_TRUE(dropdown->isOpen());

        const QImage shot = window.grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath() + "/screens";
        // Creates the folder when it is missing, since saving an image does not create one.
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + "/components_poster_grid.png"));
        // A grab is measured in device pixels, so this equals the window's size at a device pixel
        // ratio of 1.
        EXPECT_EQ(shot.size(), QSize(1280, 900));
        // The loader is a local of this block, so the shared pointer is cleared before the loader
        // is destroyed.
        NetworkImageLoader::setShared(nullptr);
    }
    service.stop();
}

}  // namespace
