#include "features/catalogue/categories/PopularItemsSection.h"
#include "support/WaitsForAnswers.h"

#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/categories/GenresController.h"
#include "features/catalogue/categories/GenresScreen.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

using namespace catalogue;

using nlohmann::json;

namespace {

QRect rectInWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// What the window shows where `w` sits.
QImage shownAt(QWidget* w) { return w->window()->grab(rectInWindow(w)).toImage(); }

// `base` under a flat layer of `over`, as the painter composes them.
QColor composed(const QColor& base, const QColor& over) {
    QImage one(1, 1, QImage::Format_RGB32);
    QPainter p(&one);
    p.fillRect(one.rect(), base);
    p.fillRect(one.rect(), over);
    p.end();
    return one.pixelColor(0, 0);
}

// The popular items of the categories page and the rating badges of the title page, opened by their
// routes, each with a loader of its own so that every picture comes from the local service.
class PopularPicturesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        NetworkImageSettings images;
        images.cacheFolder = imageDir.path();
        loader = std::make_unique<NetworkImageLoader>(images);
        NetworkImageLoader::setShared(loader.get());
    }
    void TearDown() override {
        NetworkImageLoader::setShared(nullptr);
        CatalogueTest::TearDown();
    }
    GenresScreen* openCategories(Harness& h) {
        auto* screen = qobject_cast<GenresScreen*>(openRoute(h, routes::category));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(waitUntil([&] { return screen && !screen->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        return screen;
    }
    static QList<QWidget*> popularCards(GenresScreen* screen) {
        auto* section = screen->findChild<PopularItemsSection*>();
        return section ? section->cards() : QList<QWidget*>();
    }
    QString poster(const char* name) const {
        return QString::fromStdString(service.baseUrl()) + QStringLiteral("/media/posters/") + QLatin1String(name);
    }
    // The address of the picture the sample gives the movie type's item `index`.
    QString popularImage(int index) {
        std::string image = service.data("home/categories")["movie"]["popular_items"][index]["image"];
        const std::string base = "{base}";
        if (image.rfind(base, 0) == 0) image = service.baseUrl() + image.substr(base.size());
        return QString::fromStdString(image);
    }

    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageLoader> loader;
};

// Every card ends showing the picture its item names: its top, above the title's shade, is no
// longer the box's plain fill; an item without a picture stays the accent colour.
TEST_F(PopularPicturesTest, EachCardShowsItsPictureAndAnItemWithoutOneTheAccent) {
    Harness h(QSize(1400, 1000));
    GenresScreen* screen = openCategories(h);
    const QList<QWidget*> cards = popularCards(screen);
    ASSERT_EQ(cards.size(), 6);
    const QColor empty = composed(theme::color(theme::kSurfaceHigh), theme::color(theme::kShade, 51));
    const auto topOf = [](QWidget* card) { return shownAt(card).pixelColor(card->width() / 2, card->height() / 5); };
    for (int i = 0; i < cards.size(); ++i)
        if (!popularImage(i).isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return !loader->cached(popularImage(i)).isNull(); }));
        }
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));  // the pictures are on their cards
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->size(), QSize(160, 110));
        if (popularImage(i).isEmpty()) {
            EXPECT_EQ(topOf(cards[i]).name(), theme::color(theme::kAccent).name());
        } else {
            EXPECT_NE(topOf(cards[i]).name(), empty.name());
        }
        // The title sits centred across the card's foot, 10 pixels above its edge, its whole line inside.
        auto* title = cards[i]->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        const QRect card = rectInWindow(cards[i]), line = rectInWindow(title);
        EXPECT_TRUE(card.contains(line));
        EXPECT_EQ(card.bottom() - line.bottom(), 10);
        EXPECT_GE(line.height(), QFontMetrics(uiFont(14, 700)).height());
        EXPECT_LE(std::abs(line.center().x() - card.center().x()), 1);
    }
    for (int i = 0; i < cards.size(); ++i)
        shownAt(cards[i]).save(testPicturePath(QStringLiteral("popular_card_%1.png").arg(i)));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("popular_cards"));
}

// A picture the service fails leaves its card the darkened empty box, its title still on it.
TEST_F(PopularPicturesTest, AFailedPictureLeavesTheDarkenedBox) {
    service.overrideRoute("/media/posters/poster02.jpg", RouteOverride::answer(500, "x"));
    Harness h(QSize(1400, 1000));
    GenresScreen* screen = openCategories(h);
    const QList<QWidget*> cards = popularCards(screen);
    ASSERT_EQ(cards.size(), 6);
    ASSERT_EQ(popularImage(0), poster("poster02.jpg"));
    ASSERT_TRUE(waitUntil([&] { return !loader->cached(popularImage(1)).isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/media/posters/poster02.jpg").size() == 1; }));
    ASSERT_TRUE(waitForAnswersHandled(loader->findChild<QNetworkAccessManager*>()));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    const QImage failed = shownAt(cards[0]);
    const QColor empty = composed(theme::color(theme::kSurfaceHigh), theme::color(theme::kShade, 51));
    EXPECT_EQ(failed.pixelColor(cards[0]->width() / 2, cards[0]->height() / 5).name(), empty.name());
    EXPECT_NE(shownAt(cards[1]).pixelColor(cards[1]->width() / 2, cards[1]->height() / 5).name(), empty.name());
    // The title still reads over the bottom shade: its row is not one flat colour.
    const int titleRow = failed.height() - 10 - QFontMetrics(uiFont(14, 700)).height() / 2;
    int ink = 0;
    for (int x = 20; x < failed.width() - 20; ++x) ink += failed.pixel(x, titleRow) != failed.pixel(10, titleRow);
    EXPECT_GT(ink, 10);
    failed.save(testPicturePath(QStringLiteral("popular_card_failed.png")));
}

// The service holds a card's picture while the user leaves the page; the picture that then arrives
// finds no card and changes nothing, and the page opened again shows it from the loader.
TEST_F(PopularPicturesTest, APictureArrivingAfterItsPageClosedChangesNothing) {
    auto hold = service.holdRoute("/media/posters/poster02.jpg");
    Harness h(QSize(1400, 1000));
    {
        GenresScreen* screen = openCategories(h);
        ASSERT_EQ(popularCards(screen).size(), 6);
        ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
        QPointer<QWidget> card = popularCards(screen).first();
        AppServices::instance().navigationService->popPage();
        ASSERT_TRUE(waitUntil([&] { return card.isNull(); }));
    }
    hold->release();
    ASSERT_TRUE(waitUntil([&] { return !loader->cached(poster("poster02.jpg")).isNull(); }));
    GenresScreen* again = openCategories(h);
    QWidget* card = popularCards(again).first();
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    const QColor empty = composed(theme::color(theme::kSurfaceHigh), theme::color(theme::kShade, 51));
    EXPECT_NE(shownAt(card).pixelColor(card->width() / 2, card->height() / 5).name(), empty.name());
}

// The title page's rating badges show their pictures whole inside their 40 x 40 boxes.
TEST_F(PopularPicturesTest, TheRatingBadgesShowTheirPictures) {
    Harness h(QSize(1400, 1000));
    openTitleDetail(ContentRef(json{{"id", 1001}, {"title", "card"}}));
    ASSERT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() != nullptr; }));
    TitleDetailScreen* s = h.topAs<TitleDetailScreen>();
    ASSERT_TRUE(waitUntil([&] { return s->shownState() == "page"; }));
    DetailHeader* header = s->header();
    ASSERT_NE(header, nullptr);
    for (const QString& picture :
         {QStringLiteral("assets/icons/votekavoro.png"), QStringLiteral("assets/icons/voteimdb.png"),
          QString::fromStdString(service.url("/media/backdrops/backdrop01.jpg"))})
        ASSERT_TRUE(waitUntil([&] { return !loader->cached(picture).isNull(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));  // the header settles on the watchlist and rating answers
    const QList<QLabel*> labels = header->findChildren<QLabel*>(QStringLiteral("rating-label"));
    ASSERT_EQ(labels.size(), 2);
    for (int i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        QWidget* badge = labels[i]->parentWidget();
        QWidget* picture = nullptr;
        for (QWidget* child : badge->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != labels[i]) picture = child;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), QSize(40, 40));
        // Above its label, centred over it.
        EXPECT_LE(rectInWindow(picture).bottom(), rectInWindow(labels[i]).top());
        EXPECT_LE(std::abs(rectInWindow(picture).center().x() - rectInWindow(labels[i]).center().x()), 1);
        // Its corner is the panel behind it; much of the box is the picture.
        const QImage shown = shownAt(picture);
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) drawn += shown.pixel(x, y) != shown.pixel(0, 0);
        EXPECT_GT(drawn, 400);
        shownAt(badge).save(testPicturePath(QStringLiteral("rating_badge_%1.png").arg(i)));
    }
    shownAt(header->backdrop()).save(testPicturePath(QStringLiteral("title_backdrop.png")));
}

}  // namespace
