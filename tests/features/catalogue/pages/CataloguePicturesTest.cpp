/*
 * Opens catalogue pages in a window, works them by mouse as a user would and saves pictures of the
 * result. Each test creates a Harness, then pushes a page through openRoute and casts it to its
 * screen type. Loading and navigation are asynchronous, so the tests wait on a condition before
 * they use a page's content. The extra pumpEvents calls give layout and painting time before a
 * picture is saved.
 */
#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistScreens.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/mycomments/MyCommentsScreen.h"
#include "features/catalogue/news/NewsDetailController.h"
#include "features/catalogue/news/NewsListController.h"
#include "features/catalogue/news/NewsScreens.h"
#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeScreen.h"
#include "features/catalogue/ranking/Top250Controller.h"
#include "features/catalogue/ranking/Top250ItemCard.h"
#include "features/catalogue/ranking/Top250Screen.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/ViewPaint.h"

#include "core/TextUtils.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using nlohmann::json;

namespace {

class CataloguePicturesTest : public CatalogueTest {
protected:
    // The Harness has to exist already, since the page is awaited as its top page. EXPECT is used
    // because ASSERT macros need a void function; a failure is recorded but doesn't stop the test,
    // so callers check the cast result for null.
    QWidget* openRoute(Harness& h, const QString& route, const PageArgs& args = {}) {
        QWidget* page = createPage(route, args);
        EXPECT_NE(page, nullptr) << route.toStdString();
        AppServices::instance().navigationService->pushPage(page);
        EXPECT_TRUE(waitUntil([&] { return h.top() == page; }));
        pumpEvents(50);
        return page;
    }
};

TEST_F(CataloguePicturesTest, NewsListAndNewsPage) {
    Harness h(QSize(1400, 1000));
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    // Both conditions matter: the cards are used right after, and first() on an empty list is
    // invalid.
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    pumpEvents(300);
    savePicture(h.window.get(), "news_list");
    NewsCard* card = news->cards().first();
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<NewsDetailScreen>() != nullptr; }));
    NewsDetailScreen* detail = h.topAs<NewsDetailScreen>();
    // Any state but "loading" ends the wait, so an empty or failed section would pass too.
    ASSERT_TRUE(waitUntil([&] { return detail->commentsSection()->shownState() != "loading"; }));
    // A like without a session tells the user.
    detail->body()->likeButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == newstexts::kRateNeedsLogin; }));
    pumpEvents(300);
    savePicture(h.window.get(), "news_page");
    // A scroll bar limits the value to its maximum, so 700 is also valid on a shorter page.
    detail->scrollArea()->verticalScrollBar()->setValue(700);
    pumpEvents(100);
    savePicture(h.window.get(), "news_page_comments");
}

TEST_F(CataloguePicturesTest, ANewsCardBreaksItsTextWhereTheTextDoes) {
    Harness h(QSize(1400, 1000));
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    // The films' news: its first item's text has a paragraph break.
    auto* categories = news->findChild<QWidget*>(QStringLiteral("news-category"));
    ASSERT_NE(categories, nullptr);
    // The categories share one widget and the click position chooses between them; a quarter of
    // the width in picks the films' category.
    QTest::mouseClick(categories, Qt::LeftButton, {}, QPoint(categories->width() / 4, categories->height() / 2));
    // Without the category check the wait could end on the cards of the previous list.
    ASSERT_TRUE(waitUntil([&] {
        return !news->controller()->loading() && !news->cards().isEmpty() &&
            news->controller()->category() == QStringLiteral("فیلم/سریال");
    }));
    NewsCard* card = nullptr;
    // There is no break, so the last matching card is kept.
    for (NewsCard* c : news->cards())
        if (c->news().desc.contains(QLatin1Char('\n'))) card = c;
    ASSERT_NE(card, nullptr);
    pumpEvents(300);
    const QStringList lines = card->descriptionLines();
    ASSERT_EQ(lines.size(), 3);
    const QFontMetricsF metrics(uiFont(13));
    QStringList shownWords;
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].contains(QLatin1Char('\n'))) << i;
        // The text may take the card's width less 30, and 0.5 allows for rounding. The measuring
        // font has to match the one the card draws with.
        EXPECT_LE(metrics.horizontalAdvance(lines[i]), card->width() - 30 + 0.5) << i;
        // The last line is left out, so a shortened ending there doesn't upset the word
        // comparison.
        if (i < lines.size() - 1) shownWords += lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // The first lines hold the text's first words, none lost.
    const QStringList words = card->news().desc.simplified().split(QLatin1Char(' '));
    // simplified() turned the line breaks into single spaces, so the words of the text and the
    // card compare one to one.
    ASSERT_GE(words.size(), shownWords.size());
    EXPECT_EQ(words.mid(0, shownWords.size()), shownWords);
    savePicture(card, "news_card_line_break");
}

TEST_F(CataloguePicturesTest, ActorsGridAndArtistPage) {
    Harness h(QSize(1400, 1000));
    auto* actors = qobject_cast<PeopleGridPage*>(openRoute(h, routes::actors));
    ASSERT_NE(actors, nullptr);
    ASSERT_TRUE(waitUntil([&] { return actors->cards().size() == 15; }));
    pumpEvents(300);
    savePicture(h.window.get(), "actors_grid");
    QTest::mouseClick(actors->cards()[1], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<ArtistScreen>() != nullptr; }));
    ArtistScreen* artist = h.topAs<ArtistScreen>();
    // The biography is awaited as well, since the read-more link below needs a text to unfold.
    ASSERT_TRUE(
        waitUntil([&] { return !artist->controller()->loading() && !artist->controller()->biography().isEmpty(); }));
    pumpEvents(100);
    ASSERT_NE(artist->header(), nullptr);
    ASSERT_NE(artist->header()->readMoreLink(), nullptr);
    artist->header()->readMoreLink()->click();
    ASSERT_TRUE(waitUntil([&] { return artist->bioExpanded(); }));
    pumpEvents(300);
    EXPECT_FALSE(artist->workCards().isEmpty());
    savePicture(h.window.get(), "artist_page");
    // This test never logs in, so the like is answered with the login text.
    artist->likeButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == artisttexts::kLikeNeedsLogin; }));
}

TEST_F(CataloguePicturesTest, BoxOfficeAndTop250) {
    Harness h(QSize(1400, 1000));
    auto* box = qobject_cast<BoxOfficeScreen*>(openRoute(h, routes::boxOffice));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !box->controller()->loading(); }));
    pumpEvents(300);
    savePicture(h.window.get(), "box_office");
    // The text argument picks the series ranking, which the page title confirms.
    PageArgs series;
    series.text = "series";
    auto* top = qobject_cast<Top250Screen*>(openRoute(h, routes::ranked, series));
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !top->controller()->loading(); }));
    EXPECT_EQ(top->pageDescriptor().title, QStringLiteral("250 سریال برتر"));
    EXPECT_EQ(top->cards().size(), 10);
    pumpEvents(300);
    savePicture(h.window.get(), "top250_series");
    QTest::mouseClick(top->cards()[0], Qt::LeftButton);
    // Only a change of top page is checked, not which page opened.
    ASSERT_TRUE(waitUntil([&] { return h.top() != top; }));
}

TEST_F(CataloguePicturesTest, MyCommentsScreenOpensTitles) {
    // The login has to come before the page opens, because its controller loads on creation and
    // ends in an error without a session.
    loginWith("token-mine");
    Harness h(QSize(1200, 1000));
    auto* mine = qobject_cast<MyCommentsScreen*>(openRoute(h, routes::myComments));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }));
    ASSERT_FALSE(mine->controller()->error());
    // No comment is posted first here, so rows sit one place higher than in the controller test:
    // the rejected one is at 3, not 4.
    ASSERT_EQ(mine->tiles().size(), 5);
    EXPECT_EQ(mine->tiles()[3]->statusText(), QStringLiteral("تایید شده"));  // "rejected": only "pending" waits
    EXPECT_EQ(mine->tiles()[2]->statusText(), QStringLiteral("در انتظار تایید"));
    pumpEvents(300);
    savePicture(h.window.get(), "my_comments");
    // The tile of a title that no longer exists opens nothing.
    QTest::mouseClick(mine->tiles()[4], Qt::LeftButton);
    pumpEvents(100);
    // With no change to wait for, events are pumped briefly and the top page must still be the
    // same.
    EXPECT_EQ(h.top(), mine);
    QTest::mouseClick(mine->tiles()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.top() != mine; }));
}

}  // namespace
