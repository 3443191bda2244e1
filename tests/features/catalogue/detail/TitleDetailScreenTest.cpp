#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/TitleDetailController.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/catalogue/info/TitleFactsCard.h"
#include "features/catalogue/info/SimilarTitlesSection.h"
#include "features/catalogue/detail/RatingSheet.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using nlohmann::json;

namespace {

void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class TitleDetailScreenTest : public CatalogueTest {
protected:
    TitleDetailScreen* open(Harness& h, qint64 id) {
        openTitleDetail(ContentRef(json{{"id", id}, {"title", "card"}}));
        EXPECT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() != nullptr; }));
        TitleDetailScreen* s = h.topAs<TitleDetailScreen>();
        EXPECT_TRUE(waitUntil([&] { return s->shownState() != "loading"; }));
        pumpEvents(50);
        return s;
    }
};

TEST_F(TitleDetailScreenTest, VipPageAtDesktopAndMobileWidths) {
    loginWith("vip-token");
    for (const QSize size : {QSize(1400, 1000), QSize(420, 900)}) {
        Harness h(size);
        TitleDetailScreen* s = open(h, 1001);
        ASSERT_EQ(s->shownState(), "page");
        EXPECT_EQ(s->pageDescriptor().key, "detail_1001");
        DetailHeader* header = s->header();
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !header->watchlistButton()->checking(); }));
        EXPECT_EQ(header->trailerButton()->state(), TrailerState::playable);
        EXPECT_TRUE(header->showsTop250Badge());
        EXPECT_EQ(header->ratingBadgeTexts().size(), 2);
        EXPECT_FALSE(header->genreChipTexts().isEmpty());
        EXPECT_EQ(header->backdropHeight(), size.width() < 600 ? 550 : 900);
        // A VIP account sees the links tab, not the VIP box.
        EXPECT_EQ(s->tabBody()->findChild<QWidget*>("vip-required"), nullptr);
        EXPECT_NE(s->tabBody()->objectName(), "vip-required");
        pumpEvents(300);  // pictures
        savePicture(h.window.get(), size.width() < 600 ? "title_detail_mobile" : "title_detail_desktop");

        // The information tab with its cast, then the similar titles.
        tap(s->tabBar()->tabAt(2));
        auto* facts = qobject_cast<TitleFactsCard*>(s->tabBody());
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(facts->rowCount(), 6);
        EXPECT_TRUE(facts->showsActors());
        EXPECT_FALSE(facts->findChildren<CastMemberTile*>().isEmpty());
        s->scrollArea()->verticalScrollBar()->setValue(500);
        pumpEvents(300);
        savePicture(h.window.get(), size.width() < 600 ? "title_detail_info_mobile" : "title_detail_info_desktop");
        tap(s->tabBar()->tabAt(3));
        auto* similar = qobject_cast<SimilarTitlesSection*>(s->tabBody());
        ASSERT_NE(similar, nullptr);
        ASSERT_TRUE(waitUntil([&] { return similar->shownState() == "list"; }));
        EXPECT_FALSE(similar->cards().isEmpty());
    }
}

TEST_F(TitleDetailScreenTest, FreeAccountSeesTheVipBoxAndTheUnknownIdItsRetry) {
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1002);
    ASSERT_EQ(s->shownState(), "page");
    EXPECT_EQ(s->tabBody()->objectName(), "vip-required");
    tap(s->tabBar()->tabAt(1));
    EXPECT_EQ(s->tabBody()->objectName(), "vip-required");
    EXPECT_EQ(s->header()->trailerButton()->state(), TrailerState::locked);
    s->scrollArea()->verticalScrollBar()->setValue(600);
    pumpEvents(200);
    savePicture(h.window.get(), "title_detail_vip_box");

    TitleDetailScreen* missing = open(h, 999999);
    EXPECT_EQ(missing->shownState(), "error");
    EXPECT_EQ(missing->pageDescriptor().title, "card");
    auto* retry = missing->findChild<QPushButton*>("detail-retry");
    ASSERT_NE(retry, nullptr);
    service.clearRequests();
    tap(retry);
    ASSERT_TRUE(waitUntil([&] { return missing->shownState() == "error" && !service.requestsTo("/api/v2/api_detail.php").empty(); }));
    savePicture(h.window.get(), "title_detail_error");
}

TEST_F(TitleDetailScreenTest, CardTapOpensThePageAndBackKeepsTheScroll) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* first = open(h, 2001);
    tap(first->tabBar()->tabAt(3));
    auto* similar = qobject_cast<SimilarTitlesSection*>(first->tabBody());
    ASSERT_NE(similar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return similar->shownState() == "list"; }));
    QScrollBar* bar = first->scrollArea()->verticalScrollBar();
    bar->setValue(700);
    const int kept = bar->value();
    ASSERT_GT(kept, 0);
    MediaPosterCard* card = similar->cards().first();
    card->props().onTap();
    ASSERT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() && h.topAs<TitleDetailScreen>() != first; }));
    TitleDetailScreen* second = h.topAs<TitleDetailScreen>();
    EXPECT_NE(second->pageDescriptor().key, "detail_2001");
    ASSERT_TRUE(waitUntil([&] { return second->shownState() == "page"; }));
    h.nested->pop();
    ASSERT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() == first; }));
    pumpEvents(50);
    EXPECT_EQ(first->scrollArea()->verticalScrollBar()->value(), kept);
}

TEST_F(TitleDetailScreenTest, TrailerPlaysOnTheRootNavigatorAndRatingSheet) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    tap(s->header()->trailerButton());
    ASSERT_TRUE(waitUntil([&] { return !playerArguments.empty(); }));
    EXPECT_EQ(playerArguments[0]["contentId"], 0);
    EXPECT_TRUE(QString::fromStdString(playerArguments[0]["url"]).endsWith("/media/trailers/trailer01.mp4"));
    EXPECT_EQ(h.root->depth(), 2);
    h.root->pop();
    pumpEvents(100);

    // The non-web address of the sample catalogue is shown as unavailable.
    TitleDetailScreen* odd = open(h, 1004);
    EXPECT_EQ(odd->header()->trailerButton()->state(), TrailerState::unavailable);
    EXPECT_FALSE(odd->header()->trailerButton()->isEnabled());
    EXPECT_EQ(odd->header()->trailerButton()->label(), QStringLiteral("فاقد تریلر"));

    tap(odd->header()->rateButton());
    RatingSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = h.window->findChild<RatingSheet*>()) != nullptr; }));
    pumpEvents(200);
    EXPECT_EQ(sheet->score(), 5);
    sheet->slider()->setValue(10);
    savePicture(h.window.get(), "rating_sheet");
    tap(sheet->submitButton());
    EXPECT_FALSE(sheet->submitButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return h.window->findChild<RatingSheet*>() == nullptr; }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_rate.php").size(), 1u);
    EXPECT_EQ(service.requestsTo("/api/v2/api_rate.php").back().body, "content_id=1004&rating=10");
    ASSERT_TRUE(waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == headertexts::kRated; }));
}

}  // namespace
