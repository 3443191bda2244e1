/*
 * Checks a poster card widget through its public readings and the pixels it paints: picture, genre
 * chips, badges, rating box, title lines, sizes and taps. The fixture makes a loader with its own
 * temporary cache the shared one and serves it from a local picture server, so the requests that
 * cards cause can be counted. Tests that build a card start from sampleProps and change the fields
 * they are about. Those that load a picture, grab pixels, click or depend on the window width host
 * the card in a window; chip and badge tests build it alone.
 */
#include "ui/components/MediaPosterCard.h"
#include "core/MediaCard.h"
#include "HostedPosterCard.h"
#include "ImageServer.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "ui/components/NetworkImageLoader.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Leaves the picture address, flags, tap handler and width at their defaults, so a test sets just
// what it is about.
MediaPosterCardProps sampleProps() {
    MediaPosterCardProps p;
    p.title = QStringLiteral("پرستیژ");
    p.rating = "8.5";
    p.genres = {QStringLiteral("درام"), QStringLiteral("معمایی")};
    p.bottomText = "2006";
    return p;
}

// The shared loader pointer does not own the loader; the fixture does. Members are destroyed in
// reverse order of declaration: loader, cache folder, then server.
class MediaPosterCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetworkImageSettings s;
        s.cacheFolder = dir.path();
        loader = std::make_unique<NetworkImageLoader>(s);
        NetworkImageLoader::setShared(loader.get());
        server.addImage("poster.png", {300, 450}, QColor(30, 120, 200));
        server.start();
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while the loader
    // still exists.
    void TearDown() override { NetworkImageLoader::setShared(nullptr); }

    ImageServer server;  // outlives the loader, whose kept-alive connections would hold its stop
    QTemporaryDir dir;
    std::unique_ptr<NetworkImageLoader> loader;
};

TEST_F(MediaPosterCardTest, ShowsAnAssetOrANetworkPictureAndSharesTheRequest) {
    auto asset = sampleProps();
    asset.imageUrl = "assets/icons/play.svg";
    HostedPosterCard a(asset);
    EXPECT_TRUE(waitUntil([&] { return a.card->hasPicture(); }));
    // The asset comes from the compiled resources, so no request was made for it.
    EXPECT_EQ(loader->networkRequestCount(), 0);

    auto net = sampleProps();
    net.imageUrl = server.url("poster.png");
    HostedPosterCard b(net), c(net);
    EXPECT_TRUE(waitUntil([&] { return b.card->hasPicture() && c.card->hasPicture(); }));
    // One hit for two cards: the second is served by the first one's request, whether that is
    // still running or already done.
    EXPECT_EQ(server.hits("poster.png"), 1u);
}

TEST_F(MediaPosterCardTest, MissingOrRefusedPictureDrawsAnEmptyBox) {
    for (const QString& url :
         {QString(), QString("assets/icons/none.png"), QString("/etc/passwd"), server.url("nothing.png")}) {
        auto props = sampleProps();
        props.imageUrl = url;
        HostedPosterCard h(props);
        // A load of the same address ends with the card's, which then has been handed its result.
        ASSERT_TRUE(waitForFuture(loader->load(url)));
        // Lets a result on its way to the card arrive, so a false hasPicture below is the outcome
        // and not a card that has not been told yet.
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
        EXPECT_FALSE(h.card->hasPicture()) << url.toStdString();
        const QImage shot = h.card->grab().toImage();
        const QRectF poster = h.card->posterRect();
        // Widget coordinates index the grabbed image directly, which holds at a device pixel ratio
        // of 1.
        EXPECT_EQ(QColor(shot.pixel(int(poster.center().x()), int(poster.top() + 60))), QColor(0x25, 0x25, 0x25));
    }
}

// Five genres are cut to the first two in their order, a single one is shown as it is, and an
// empty list gives no chip at all.
TEST_F(MediaPosterCardTest, GenreChipsShowAtMostTwo) {
    struct Case {
        QStringList genres;
        QStringList shown;
    } cases[] = {
        {{"a", "b", "c", "d", "e"}, {"a", "b"}},
        {{QStringLiteral("نامشخص")}, {QStringLiteral("نامشخص")}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        auto props = sampleProps();
        props.genres = c.genres;
        MediaPosterCard card(props);
        EXPECT_EQ(card.shownGenres(), c.shown);
    }
}

// The lists are compared in order: play comes first whatever the flags, then captions, then the
// microphone.
TEST_F(MediaPosterCardTest, BadgesFollowTheFlags) {
    const QString play = "assets/icons/play.svg", cc = "assets/icons/closed-caption.svg",
                  mic = "assets/icons/microphone.svg";
    struct Case {
        bool sub, dub;
        QStringList icons;
    } cases[] = {
        {false, false, {play}},
        {true, false, {play, cc}},
        {false, true, {play, mic}},
        {true, true, {play, cc, mic}},
    };
    for (const auto& c : cases) {
        auto props = sampleProps();
        props.hasSub = c.sub;
        props.hasDub = c.dub;
        MediaPosterCard card(props);
        EXPECT_EQ(card.badgeIcons(), c.icons);
    }
}

TEST_F(MediaPosterCardTest, RatingBoxIsBlueForAnimeAndGoldOtherwise) {
    for (bool anime : {false, true}) {
        auto props = sampleProps();
        props.isAnime = anime;
        // No rating text, so no glyph can cover the pixel read below.
        props.rating = "";
        HostedPosterCard h(props);
        const QColor expected = QColor::fromRgba(anime ? MediaPosterCard::kRatingBlue : MediaPosterCard::kRatingGold);
        EXPECT_EQ(h.card->ratingColor(), expected);
        // Rating box is first in reading order: at the right edge of a right-to-left card.
        const QImage shot = h.card->grab().toImage();
        const QRectF poster = h.card->posterRect();
        // A point 18 px left of the poster's right edge and 20 px above its bottom, which the box
        // has to cover.
        const QPoint inside(int(poster.right() - 8 - 10), int(poster.bottom() - 8 - 12));
        EXPECT_EQ(QColor(shot.pixel(inside)), expected) << anime;
    }
}

TEST_F(MediaPosterCardTest, LongTitleShowsTwoLinesAndAnEllipsis) {
    auto props = sampleProps();
    props.title =
        QStringLiteral("ارباب حلقه ها: بازگشت پادشاه نسخه ی گسترش یافته ی کارگردان با صحنه های اضافه و پایان متفاوت");
    HostedPosterCard h(props);
    const QStringList lines = h.card->titleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…")));
    props.title = "Up";
    // New props must lay the title out again: the short one takes one line and keeps no ellipsis
    // from the long one.
    h.card->setProps(props);
    EXPECT_EQ(h.card->titleLines(), QStringList{"Up"});
}

TEST_F(MediaPosterCardTest, SizesFollowTheDeviceType) {
    struct Case {
        int windowWidth;
        DeviceType type;
        double titleArea;
    } cases[] = {{500, DeviceType::mobile, 32}, {800, DeviceType::tablet, 36}, {1280, DeviceType::desktop, 40}};
    for (const auto& c : cases) {
        HostedPosterCard h(sampleProps(), c.windowWidth);
        EXPECT_EQ(h.card->deviceType(), c.type);
        EXPECT_DOUBLE_EQ(h.card->titleRect().height(), c.titleArea);
        // The poster gets the height left after the title area and an 8 px gap; on desktop that is
        // the card's height less 48.
        EXPECT_DOUBLE_EQ(h.card->posterRect().height(), h.card->height() - c.titleArea - 8);
    }
    const auto d = PosterCardMetrics::forDevice(DeviceType::desktop);
    EXPECT_DOUBLE_EQ(d.titleFontPx, 15.5);
    EXPECT_DOUBLE_EQ(d.ratingFontPx, 11);
    EXPECT_DOUBLE_EQ(d.bottomTextFontPx, 10);
    EXPECT_DOUBLE_EQ(d.genreFontPx, 10.5);
    const auto m = PosterCardMetrics::forDevice(DeviceType::mobile);
    EXPECT_DOUBLE_EQ(m.titleFontPx, 11);
    EXPECT_DOUBLE_EQ(m.genreFontPx, 9);
}

TEST_F(MediaPosterCardTest, TapAnywhereRunsOnTapAndNothingElseDoes) {
    int taps = 0;
    auto props = sampleProps();
    props.onTap = [&] { ++taps; };
    // An explicit width is taken as it is, instead of one worked out from the window.
    props.width = 160;
    HostedPosterCard h(props);
    EXPECT_EQ(h.card->width(), 160);
    QTest::mouseClick(h.card, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(h.card, Qt::LeftButton, {}, QPoint(80, h.card->height() - 5));
    QTest::mouseClick(h.card, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseMove(h.card, QPoint(30, 30));
    // Two left clicks, one near the top and one 5 px above the bottom, count; the right click and
    // the move add nothing.
    EXPECT_EQ(taps, 2);
}

TEST_F(MediaPosterCardTest, PropsComeFromAMediaCard) {
    MediaCard card;
    card.title = "T";
    card.image = "http://x/y.jpg";
    card.rating = "7";
    card.genres = {"g"};
    card.isAnime = true;
    card.hasDub = true;
    const auto p = MediaPosterCardProps::fromCard(card, {}, 172.0);
    EXPECT_EQ(p.title, "T");
    EXPECT_EQ(p.imageUrl, "http://x/y.jpg");
    // Nothing set on this card supplies the bottom line, so it falls back to the placeholder word.
    EXPECT_EQ(p.bottomText, QStringLiteral("نامشخص"));
    EXPECT_TRUE(p.isAnime);
    EXPECT_TRUE(p.hasDub);
    EXPECT_FALSE(p.hasSub);
    EXPECT_EQ(p.width, 172.0);
}

}  // namespace
