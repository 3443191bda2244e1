/*
 * Checks how poster cards look and when they are drawn. A local sample service supplies the
 * posters, and a loader with a temporary cache folder, set as the shared one before any card is
 * made, fetches them. One test compares whole grids with stored pictures; the others look at a
 * card's kept face, or at its paint events, after changes, under a small budget, during scrolling
 * and when a picture arrives. Faces are drawn while painting and pictures come later, so the tests
 * wait or take a shot before they read that state.
 */
#include "FakeService.h"
#include "HostedPosterCard.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PosterFaceTimings.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <vector>

namespace {

// The reference pictures of the poster grid live beside this test, in data/.
QString referenceFolder() {
    return QDir::cleanPath(QString::fromStdString(fakeServiceDataDir()) +
                           QStringLiteral("/../../../tests/ui/components/data"));
}

QString outputFolder() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
    QDir().mkpath(dir);
    return dir;
}

// Cards that between them use every part of the card: both rating colours,
// every badge combination, zero to five genres, long and short titles and
// bottom texts, a network picture, an asset picture and none.
std::vector<MediaPosterCardProps> sampleCards(const QString& baseUrl) {
    const QStringList genres{QStringLiteral("درام"), QStringLiteral("جنایی"), QStringLiteral("هیجانی"),
                             QStringLiteral("علمی تخیلی"), QStringLiteral("ماجراجویی")};
    const QStringList titles{
        QStringLiteral("پرستیژ"),
        QStringLiteral(
            "عنوان نمونه با نامی نسبتا طولانی که در دو خط جا نمی‌شود"),
        QStringLiteral("The Long Night of the Northern Lights"),
        QStringLiteral("ماه"),
        QStringLiteral("سریال نمونه فصل دوم"),
        QStringLiteral("نامشخص")};
    std::vector<MediaPosterCardProps> cards;
    // Everything about a card follows from its index, so each run builds the same twelve. Changing
    // a value here also changes what the reference pictures must show.
    for (int i = 0; i < 12; ++i) {
        MediaPosterCardProps p;
        p.title = titles[i % titles.size()];
        if (i == 5) {
            p.imageUrl = QString();
        } else if (i == 9) {
            p.imageUrl = QStringLiteral("assets/images/logo.png");
        } else {
            p.imageUrl =
                baseUrl + QStringLiteral("/media/posters/poster%1.jpg").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        }
        p.rating = i == 7 ? QStringLiteral("10.0") : QStringLiteral("7.%1").arg(i);
        p.genres = genres.mid(0, i % 6);
        if (i == 4) p.genres = {QStringLiteral("نامشخص")};
        p.isAnime = i % 3 == 0;
        p.bottomText = i == 2 ? QStringLiteral("در حال پخش - قسمت جدید هر هفته") : QString::number(1990 + i * 3);
        p.hasSub = i % 2 == 0;
        // Cards 0 to 3 carry both, dub only, sub only and neither. As 3 and 4 share no factor,
        // twelve cards pair each of these with and without the anime mark.
        p.hasDub = i % 4 < 2;
        p.width = 184;
        cards.push_back(std::move(p));
    }
    return cards;
}

// The sample cards in a right-to-left window on the page colour, six to a row.
struct CardGrid {
    CardGrid(const std::vector<MediaPosterCardProps>& cards, int windowWidth, int columns, int cardWidth) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0x15, 0x15, 0x15));
        window.setPalette(pal);
        auto* layout = new QGridLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setHorizontalSpacing(15);
        layout->setVerticalSpacing(20);
        for (size_t i = 0; i < cards.size(); ++i) {
            MediaPosterCardProps p = cards[i];
            p.width = cardWidth;
            auto* card = new MediaPosterCard(p, &window);
            card->setFixedHeight(qRound(cardWidth * MediaPosterCard::kHeightRatio));
            this->cards.push_back(card);
            // Cards fill row by row: with 6 columns, card 7 lands in row 1, column 1. The
            // right-to-left direction puts column 0 at the right.
            layout->addWidget(card, int(i) / columns, int(i) % columns);
        }
        window.resize(windowWidth, 100);
        // adjustSize finds the height the rows need but may change the width as well, so the width
        // is set again with that height kept.
        window.adjustSize();
        window.resize(windowWidth, window.height());
        window.show();
    }
    bool picturesArrived() const {
        for (auto* c : cards)
            if (!c->props().imageUrl.isEmpty() && !c->hasPicture()) return false;
        return true;
    }
    QWidget window;
    std::vector<MediaPosterCard*> cards;
};

struct Difference {
    int maxChannel = 0;
    qint64 pixelsAbove2 = 0;
    qint64 pixels = 0;
};

// Both pictures must have the same size, since the loops run over the first and read the second at
// the same places. A pixel counts once, by its worst channel: off by 1 in red and 3 in blue gives
// 3. The conversion makes reading each row as QRgb valid.
Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int m =
                std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                          std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            d.maxChannel = std::max(d.maxChannel, m);
            if (m > 2) ++d.pixelsAbove2;
            ++d.pixels;
        }
    }
    return d;
}

// The poster grid must look as it always has, at desktop and mobile sizes:
// the pictures taken offscreen are compared pixel by pixel with the kept
// references, within the rounding that compositing in a different order gives.
TEST(PosterCardLookTest, GridLooksAsTheReference) {
    FakeService service;
    ASSERT_GT(service.start(), 0);
    QTemporaryDir cache;
    NetworkImageSettings settings;
    settings.cacheFolder = cache.path();
    NetworkImageLoader loader(settings);
    NetworkImageLoader::setShared(&loader);
    const auto cards = sampleCards(QString::fromStdString(service.baseUrl()));

    struct Case {
        const char* name;
        int windowWidth, columns, cardWidth;
    };
    for (const Case& c : {Case{"poster_grid_desktop", 1280, 6, 184}, Case{"poster_grid_mobile", 420, 3, 120}}) {
        SCOPED_TRACE(c.name);
        CardGrid grid(cards, c.windowWidth, c.columns, c.cardWidth);
        ASSERT_TRUE(waitUntil([&] { return grid.picturesArrived(); }, 10000));
        ASSERT_TRUE(waitForSettledWindow(&grid.window));
        const QImage shot = grid.window.grab().toImage();
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".png");
        // Saved before the reference is read, so a missing or differing reference still leaves the
        // new picture to look at.
        ASSERT_TRUE(shot.save(outputFolder() + QLatin1Char('/') + name));
        QImage reference(referenceFolder() + QLatin1Char('/') + name);
        if (reference.isNull()) {
            ADD_FAILURE() << "missing reference " << name.toStdString() << " (the picture taken is in "
                          << outputFolder().toStdString() << ")";
            continue;
        }
        ASSERT_EQ(shot.size(), reference.size());
        const Difference d = compare(shot, reference);
        EXPECT_LE(d.maxChannel, 3);
        // At most one pixel in a thousand may be off by more than 2, written as a product to avoid
        // rounding: 500000 pixels allow 500. With the limit of 3 above, those pixels are off by
        // exactly 3.
        EXPECT_LE(d.pixelsAbove2 * 1000, d.pixels) << d.pixelsAbove2 << " of " << d.pixels << " pixels differ";
    }
    NetworkImageLoader::setShared(nullptr);
}

// A card hosted alone in a right-to-left window, with the sample service's posters.
class PosterCardFaceTest : public ::testing::Test {
protected:
    // The service starts first because its address goes into each poster link. If that fails,
    // GoogleTest skips the test body.
    void SetUp() override {
        ASSERT_GT(service.start(), 0);
        NetworkImageSettings s;
        s.cacheFolder = cache.path();
        loader = std::make_unique<NetworkImageLoader>(s);
        NetworkImageLoader::setShared(loader.get());
    }
    // The budget and the shared loader are static and would carry over to the next test. This runs
    // while the loader member still exists, and also after a failed assertion in the test body.
    void TearDown() override {
        MediaPosterCard::setFaceBudgetBytes(MediaPosterCard::kDefaultFaceBudgetBytes);
        NetworkImageLoader::setShared(nullptr);
    }
    QString poster(int n) const {
        return QString::fromStdString(service.baseUrl()) +
            QStringLiteral("/media/posters/poster%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
    }
    // Sample card 0: anime, both badges, rating 7.0 and no genres, so each change tried on it
    // below really gives a new value.
    MediaPosterCardProps props() const {
        auto p = sampleCards(QString::fromStdString(service.baseUrl()))[0];
        p.imageUrl = poster(1);
        return p;
    }

    // Members are destroyed in reverse order: the loader goes first, then its cache folder, then
    // the service it loads from.
    FakeService service;
    QTemporaryDir cache;
    std::unique_ptr<NetworkImageLoader> loader;
};

// Whatever changes on a card, it then looks exactly like a card built with the
// final state: the face is drawn again once, never shown stale.
TEST_F(PosterCardFaceTest, EveryChangeDrawsTheFaceAgainOnce) {
    struct Case {
        const char* what;
        std::function<void(MediaPosterCardProps&)> change;
        int draws = 1;  // a new picture: first the empty box while it loads, then the picture
    };
    const Case cases[] = {
        {"rating", [](auto& p) { p.rating = QStringLiteral("9.9"); }},
        {"anime", [](auto& p) { p.isAnime = !p.isAnime; }},
        {"genres", [](auto& p) { p.genres = {QStringLiteral("کمدی")}; }},
        {"title", [](auto& p) { p.title = QStringLiteral("عنوانی دیگر"); }},
        {"badges", [](auto& p) { p.hasDub = !p.hasDub; }},
        {"bottom text", [](auto& p) { p.bottomText = QStringLiteral("2024"); }},
        {"picture", [this](auto& p) { p.imageUrl = poster(2); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostedPosterCard h(props());
        ASSERT_TRUE(waitUntil([&] { return h.card->hasPicture(); }));
        // A face is drawn when the card is painted, so the shot must come before the count is
        // read; otherwise the first draw could be charged to the change.
        const QImage before = h.shot();
        const int draws = h.card->faceDrawCount();
        auto changed = h.card->props();
        c.change(changed);
        h.card->setProps(changed);
        ASSERT_TRUE(waitUntil([&] { return h.card->hasPicture(); }));
        const QImage after = h.shot();
        EXPECT_EQ(h.card->faceDrawCount(), draws + c.draws);
        // The shots must differ, or a change that is never drawn would go unseen. Matching a newly
        // built card then shows that nothing of the old face is left.
        EXPECT_NE(after, before);
        HostedPosterCard fresh(changed);
        ASSERT_TRUE(waitUntil([&] { return fresh.card->hasPicture(); }));
        EXPECT_EQ(after, fresh.shot());
    }
}

TEST_F(PosterCardFaceTest, SizeDeviceTypeAndDirectionDrawTheFaceAgain) {
    auto p = props();
    p.width.reset();  // the card takes the size it is given
    HostedPosterCard h(p);
    ASSERT_TRUE(waitUntil([&] { return h.card->hasPicture(); }));
    h.shot();
    // The baseline, read after the first shot. Later counts are relative to it and add up: one for
    // the size, one for the device type, one for the direction.
    const int draws = h.card->faceDrawCount();
    for (int i = 0; i < 3; ++i) h.shot();
    h.card->repaint();
    EXPECT_EQ(h.card->faceDrawCount(), draws);  // nothing changed: the same face

    h.card->resize(150, 243);
    const QImage small = h.shot();
    EXPECT_EQ(h.card->faceDrawCount(), draws + 1);
    EXPECT_EQ(small.size(), QSize(150, 243));

    h.window.resize(500, 700);  // a mobile window: smaller texts
    ASSERT_TRUE(waitUntil([&] { return h.card->deviceType() == DeviceType::mobile; }));
    h.shot();
    EXPECT_EQ(h.card->faceDrawCount(), draws + 2);

    const QImage rtl = h.shot();
    h.card->setLayoutDirection(Qt::LeftToRight);
    const QImage ltr = h.shot();
    EXPECT_EQ(h.card->faceDrawCount(), draws + 3);
    EXPECT_NE(rtl, ltr);  // the rating box moves to the other side
}

// The faces stay within their budget: the cards painted least recently give
// theirs up and draw them again when they are painted next.
TEST_F(PosterCardFaceTest, FacesStayWithinTheirBudget) {
    // Bytes of one face: width times height times 4 bytes a pixel, with no factor for a higher
    // device pixel ratio. The ll suffix keeps the product in 64 bits.
    const qint64 oneFace = 184ll * qRound(184 * MediaPosterCard::kHeightRatio) * 4;
    MediaPosterCard::setFaceBudgetBytes(2 * oneFace);
    std::vector<std::unique_ptr<HostedPosterCard>> cards;
    auto p = props();
    p.imageUrl.clear();
    for (int i = 0; i < 4; ++i) {
        cards.push_back(std::make_unique<HostedPosterCard>(p));
        cards.back()->shot();
        // Checked after every shot, not just at the end: the third card pushes out card 0 and the
        // fourth pushes out card 1.
        EXPECT_LE(MediaPosterCard::faceBytesUsed(), 2 * oneFace);
    }
    EXPECT_FALSE(cards[0]->card->hasFace());
    EXPECT_FALSE(cards[1]->card->hasFace());
    EXPECT_TRUE(cards[2]->card->hasFace());
    EXPECT_TRUE(cards[3]->card->hasFace());
    // Cards 2 and 3 hold the two faces here, and 2 was painted earlier. Painting card 0 again
    // needs room, so card 2 is the one to lose its face.
    const QImage again = cards[0]->shot();
    EXPECT_TRUE(cards[0]->card->hasFace());
    EXPECT_FALSE(cards[2]->card->hasFace());
    EXPECT_EQ(again, cards[3]->shot());
    cards.clear();
    EXPECT_EQ(MediaPosterCard::faceBytesUsed(), 0);
}

// Wheeled far down, the cards far above give up their faces once the view
// rests; wheeled back, they draw them again and the view looks as it did.
TEST_F(PosterCardFaceTest, CardsFarFromTheViewGiveTheirFacesUpAndComeBackAsTheyWere) {
    ScopedPosterFaceTimings quickRest(PosterFaceTimings{50});
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(900, 600);
    auto* area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    area->setWidgetResizable(true);
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    std::vector<MediaPosterCard*> cards;
    for (int i = 0; i < 40; ++i) {
        auto p = props();
        p.imageUrl = poster(i % 12 + 1);
        // The posters repeat after twelve, so cards 0 and 12 show the same one; the number in the
        // title keeps all forty apart in the compared pictures.
        p.title = QStringLiteral("عنوان %1").arg(i + 1);
        p.width = 184;
        cards.push_back(new MediaPosterCard(p, grid));
        cards.back()->setFixedHeight(qRound(184 * MediaPosterCard::kHeightRatio));
        layout->addWidget(cards.back(), i / 4, i % 4);
    }
    // The scroll area takes ownership of the grid here. The grid must already have its layout at
    // this point, or it would not show.
    area->setWidget(grid);
    window.show();
    MediaPosterCard* first = cards.front();
    MediaPosterCard* last = cards.back();
    ASSERT_TRUE(waitUntil([&] { return first->hasPicture() && cards[7]->hasPicture(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    const QImage atTop = window.grab().toImage();
    ASSERT_TRUE(first->hasFace());

    QScrollBar* bar = area->verticalScrollBar();
    const QPoint middle = window.rect().center();
    // The cap of 200 turns ends the loop if the wheel no longer moves the view; the assertion
    // after it then fails instead of the test hanging.
    for (int turns = 0; bar->value() < bar->maximum() && turns < 200; ++turns) wheelAt(&window, middle, -120);
    ASSERT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return last->hasPicture() && last->hasFace(); }));
    ASSERT_TRUE(waitUntil([&] { return !first->hasFace(); }));
    EXPECT_TRUE(last->hasFace());  // in view: kept
    for (MediaPosterCard* card : cards) {
        // What keeps a face lies within half a viewport of the view.
        const QRect inView(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
        if (card->hasFace()) {
            EXPECT_GT(inView.bottom(), -area->viewport()->height() / 2);
        }
    }

    for (int turns = 0; bar->value() > 0 && turns < 200; ++turns) wheelAt(&window, middle, 120);
    ASSERT_EQ(bar->value(), 0);
    ASSERT_TRUE(waitUntil([&] { return first->hasFace(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    const QImage back = window.grab().toImage();
    back.save(testPicturePath(QStringLiteral("poster-faces-back-at-top.png")));
    EXPECT_EQ(differingPixels(back, atTop, back.rect()), 0);
}

// A picture that arrives repaints its own card and nothing around it.
TEST_F(PosterCardFaceTest, ArrivingPictureRepaintsOnlyItsCard) {
    struct PaintRecorder : QObject {
        std::map<QObject*, QRegion> painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Indexing creates the entry, so a widget has one only if it was painted. Returning
            // false lets the event go on to the widget.
            if (e->type() == QEvent::Paint) painted[o] += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } recorder;
    auto first = props();
    first.imageUrl = poster(3);
    auto second = props();
    second.imageUrl.clear();
    HostedPosterCard h(second);
    auto* other = new MediaPosterCard(first, &h.window);
    other->setGeometry(220, 10, 184, qRound(184 * MediaPosterCard::kHeightRatio));
    other->show();
    loader->clearMemoryCache();
    ASSERT_TRUE(waitUntil([&] { return other->hasPicture(); }));
    ASSERT_TRUE(waitForSettledWindow(&h.window));
    // A second card with a new picture, watched while only its picture arrives.
    auto third = props();
    third.imageUrl = poster(4);
    h.card->setProps(third);
    // The filters go on only after the window has settled, so earlier paints are not recorded. The
    // list type is spelled out because the pointers differ in type.
    for (QWidget* w : std::initializer_list<QWidget*>{&h.window, h.card, other}) w->installEventFilter(&recorder);
    ASSERT_TRUE(waitUntil([&] { return h.card->hasPicture(); }));
    ASSERT_TRUE(waitForSettledWindow(&h.window));  // the repaint it asked for has run
    EXPECT_EQ(recorder.painted.count(other), 0u);
    EXPECT_TRUE(recorder.painted.count(h.card));
    // The window may be painted too, behind the card, but then only inside the card's rectangle.
    // The count is asked first because indexing would add an entry.
    if (recorder.painted.count(&h.window)) {
        EXPECT_TRUE(h.card->geometry().contains(recorder.painted[&h.window].boundingRect()));
    }
}

}  // namespace
