/*
 * Opens the catalogue's screens in a window over a fake service and checks what they draw as well
 * as what clicks and keys do. A test changes the service's data or signs in first, because a
 * screen loads when its route opens, and then waits for the controller to finish and for the
 * window to go quiet before it reads geometry or colours. Text is checked by its shown lines and
 * by the columns its ink covers, shapes by single pixels sampled from the window. The saved
 * pictures are for the eye; no assertion reads them.
 */
#include "features/catalogue/artists/ArtistController.h"

#include "core/TextUtils.h"
#include "features/catalogue/artists/ArtistCard.h"
#include "features/catalogue/artists/ArtistHeaderCard.h"
#include "features/catalogue/artists/ArtistScreen.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/artists/PeopleGridPage.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/mycomments/MyCommentsScreen.h"
#include "features/catalogue/news/NewsDetailController.h"
#include "features/catalogue/news/NewsListController.h"
#include "features/catalogue/news/NewsScreens.h"
#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeScreen.h"
#include "features/catalogue/ranking/Top250Controller.h"
#include "features/catalogue/ranking/Top250ItemCard.h"
#include "features/catalogue/ranking/Top250Screen.h"
#include "support/WaitsForAnswers.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include "core/TextUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace catalogue;

using nlohmann::json;

namespace {

// Places a widget in window coordinates, so that widgets with different parents can be compared
// and sampled on one scale.
QRect windowRectOf(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The colour the window shows at `at` (window coordinates), as a name ("#1e1e1e").
QString colourAt(QWidget* window, QPoint at) {
    // Grabs the window rather than the widget, so the colour is what remains after parents and
    // children have painted over one another. The name has no alpha part and compares directly
    // with QColor::name().
    return QColor(window->grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0)).name();
}

// A picture without an image shows its fill: rounded where its top corners differ from it, square
// where its bottom corners match it.
void expectRoundedTopOnly(QWidget* picture, const QColor& fill) {
    QWidget* window = picture->window();
    const QRect r = windowRectOf(picture);
    // The centre comes first: if the fill is not what the picture shows, the corner checks below
    // mean nothing.
    EXPECT_EQ(colourAt(window, r.center()), fill.name());
    // One pixel in from the corner still lies outside a rounded edge, so it shows what is behind
    // the picture.
    EXPECT_NE(colourAt(window, r.topLeft() + QPoint(1, 1)), fill.name());
    EXPECT_NE(colourAt(window, r.topRight() + QPoint(-1, 1)), fill.name());
    // QRect's bottom and right are the last pixels inside (x 10 and width 100 give 109), so the
    // exact corners can be sampled.
    EXPECT_EQ(colourAt(window, r.bottomLeft() + QPoint(0, 0)), fill.name());
    EXPECT_EQ(colourAt(window, r.bottomRight() + QPoint(0, 0)), fill.name());
}

class CataloguePicturesTest : public CatalogueTest {
protected:
    // Pictures are looked at once the page has had a moment to lay out.
    QWidget* openRoute(Harness& h, const QString& route, const PageArgs& args = {}) {
        // This overload hides the base one, so the base has to be named with its class.
        return CatalogueTest::openRoute(h, route, args, 50);
    }
};

// Walks from the news list to a news page without a session: the covers' corners, the refusals of
// like and dislike, and the date's place under the title.
TEST_F(CataloguePicturesTest, NewsListAndNewsPage) {
    // Without pictures: the covers show their fills, whose edges tell the corners.
    for (json& item : service.data("news")["items"]) item["image"] = "";
    Harness h(QSize(1400, 1000));
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    // The load ending does not mean the cards are painted; colours are read only once the window
    // has stopped changing.
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "news_list");
    // A card's cover follows the card's rounded top corners.
    ASSERT_TRUE(news->cards().first()->news().image.isEmpty());
    for (NewsCard* c : news->cards())
        expectRoundedTopOnly(c->findChild<QWidget*>("news-card-cover"), QColor(0x33, 0x33, 0x33));
    NewsCard* card = news->cards().first();
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<NewsDetailScreen>() != nullptr; }));
    NewsDetailScreen* detail = h.topAs<NewsDetailScreen>();
    // The comments load apart from the news itself, and their arrival could still move the page.
    ASSERT_TRUE(waitUntil([&] { return detail->commentsSection()->shownState() != "loading"; }));
    // A like or dislike without a session tells the user, in a like's own words.
    SnackbarHost* snacks = SnackbarHost::of(h.window.get());
    QTest::mouseClick(detail->body()->likeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->currentText() == commenttexts::kLikeNeedsLogin; }));
    while (snacks->currentSnack()) snacks->hideCurrent();
    // The snackbars were emptied just above, so the next wait can be met only by the text this
    // click brings up.
    QTest::mouseClick(detail->body()->dislikeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->currentText() == commenttexts::kDislikeNeedsLogin; }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    // The date sits right under the title, at the same side.
    auto* title = detail->findChild<QWidget*>("news-title");
    auto* date = detail->findChild<QWidget*>("news-date");
    ASSERT_TRUE(title && date);
    // The widgets may be wider than their text, so alignment is judged by the outermost columns
    // that carry ink. A negative column would mean nothing was drawn.
    const auto [titleLeft, titleRight] = inkColumns(title);
    const auto [dateLeft, dateRight] = inkColumns(date);
    ASSERT_GE(titleLeft, 0);
    ASSERT_GE(dateLeft, 0);
    // Right-to-left lines start at the right, so the right edges have to agree, within 3 pixels.
    EXPECT_LE(std::abs(titleRight - dateRight), 3);
    EXPECT_LE(windowRectOf(date).top() - windowRectOf(title).bottom(), 12);
    savePicture(h.window.get(), "news_page");
    detail->scrollArea()->verticalScrollBar()->setValue(700);
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "news_page_comments");
}

// Signed in, a real click on the news page's like button likes the news: the button turns
// accent red around its new count; Space on the focused dislike button dislikes it instead.
TEST_F(CataloguePicturesTest, TheNewsReactionButtonsTurnRedWhenSet) {
    KeyboardFocus::install();
    loginWith("token-nc");
    Harness h(QSize(1400, 1000));
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    QTest::mouseClick(news->cards().first(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<NewsDetailScreen>() != nullptr; }));
    NewsDetailScreen* detail = h.topAs<NewsDetailScreen>();
    NewsDetailController* c = detail->controller();
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    auto* like = qobject_cast<StyledButton*>(detail->body()->likeButton());
    auto* dislike = qobject_cast<StyledButton*>(detail->body()->dislikeButton());
    ASSERT_TRUE(like && dislike);
    const auto edge = [&](StyledButton* b) {
        // Samples the button's leftmost column, 19 pixels down, where its edge is and no text
        // reaches. The position is mapped again at each call because the button may have moved or
        // grown.
        return colourAt(h.window.get(), b->mapTo(h.window.get(), QPoint(0, 19)));
    };
    ASSERT_FALSE(c->liked());
    EXPECT_NE(edge(like), theme::accent().name());
    EXPECT_EQ(like->text(), QString::number(c->likes()));
    EXPECT_EQ(like->cursor().shape(), Qt::PointingHandCursor);
    // Kept as a plain number before the click, since the controller's own count changes with it.
    const qint64 likes = c->likes();

    QTest::mouseClick(like, Qt::LeftButton, {}, like->rect().center());
    // The controller's state comes first and the repaint after it, so both waits are needed before
    // the edge is sampled.
    ASSERT_TRUE(waitUntil([&] { return c->liked(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_EQ(like->text(), QString::number(likes + 1));
    // The new count may need more digits, as from 9 to 10, and the button must grow with it
    // instead of cutting it.
    EXPECT_GE(like->width(), like->sizeHint().width());
    EXPECT_EQ(edge(like), theme::accent().name());
    savePicture(h.window.get(), "news_page_liked");

    // Focus is given as the Tab key would give it, because Space acts on the focused button.
    dislike->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dislike, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return c->disliked(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_EQ(edge(dislike), theme::accent().name());
    // The two reactions exclude each other: setting the dislike takes the red from the like.
    EXPECT_NE(edge(like), theme::accent().name());
}

// A like accepted on a news page stays: on the list's card, on the page opened again from it and
// in the list the service sends afterwards; the next tap takes it back rather than liking twice.
TEST_F(CataloguePicturesTest, ANewsLikeStaysAfterComingBack) {
    loginWith("token-back");
    Harness h(QSize(1400, 1000));
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    // Finds the card anew by its news id each time, so no card pointer is kept across a page
    // change or a reload. Null means the list has no such card.
    const auto cardOf = [&](qint64 id) -> NewsCard* {
        for (NewsCard* c : news->cards())
            if (c->news().id == id) return c;
        return nullptr;
    };
    ASSERT_NE(cardOf(108), nullptr);
    const qint64 likes = cardOf(108)->news().likes;
    ASSERT_FALSE(cardOf(108)->news().userAction.has_value());
    // Returns null instead of asserting, because gtest's ASSERT macros work only in functions that
    // return void; callers check the result.
    const auto openFromCard = [&]() -> NewsDetailScreen* {
        QTest::mouseClick(cardOf(108), Qt::LeftButton);
        if (!waitUntil([&] { return h.topAs<NewsDetailScreen>() != nullptr; })) return nullptr;
        if (!waitForQuietWindow(h.window.get())) return nullptr;
        return h.topAs<NewsDetailScreen>();
    };
    const auto likeEdge = [&](NewsDetailScreen* d) {
        QWidget* b = d->body()->likeButton();
        return colourAt(h.window.get(), b->mapTo(h.window.get(), QPoint(0, 19)));
    };
    NewsDetailScreen* detail = openFromCard();
    ASSERT_NE(detail, nullptr);
    QTest::mouseClick(detail->body()->likeButton(), Qt::LeftButton, {}, detail->body()->likeButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return detail->controller()->liked(); }));
    // Going back shows the same list screen, not a newly opened one, so its card must have been
    // told of the like.
    h.nested->pop();
    ASSERT_TRUE(waitUntil([&] { return h.top() == news && cardOf(108) != nullptr; }));
    EXPECT_EQ(cardOf(108)->news().likes, likes + 1);

    detail = openFromCard();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->controller()->liked());
    // The reopened page starts from the changed count: a news with 12 likes shows 13 before any
    // new click.
    EXPECT_EQ(detail->body()->likeButton()->text(), QString::number(likes + 1));
    EXPECT_EQ(likeEdge(detail), theme::accent().name());
    h.nested->pop();
    ASSERT_TRUE(waitUntil([&] { return h.top() == news; }));

    // The list asked for again carries the rate from the service itself.
    h.nested->pop();
    // This pop leaves the list screen too, so the old pointer must not be used again; the next
    // line replaces it.
    ASSERT_TRUE(waitUntil([&] { return h.top() != news; }));
    news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && cardOf(108) != nullptr; }));
    EXPECT_EQ(cardOf(108)->news().likes, likes + 1);
    // The rate now comes with the news, which is how a freshly loaded list still knows the user's
    // own like.
    EXPECT_EQ(cardOf(108)->news().userAction, QStringLiteral("like"));
    detail = openFromCard();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->controller()->liked());
    QTest::mouseClick(detail->body()->likeButton(), Qt::LeftButton, {}, detail->body()->likeButton()->rect().center());
    // Waits for busy() to end as well, so that the count read below is the settled one.
    ASSERT_TRUE(waitUntil([&] { return !detail->controller()->liked() && !detail->controller()->busy(); }));
    // Back to the count from before the first like: 12 became 13 and is 12 again, not 14.
    EXPECT_EQ(detail->controller()->likes(), likes);
    EXPECT_EQ(detail->body()->likeButton()->text(), QString::number(likes));
    EXPECT_NE(likeEdge(detail), theme::accent().name());
}

// Checks that a line break in a news text ends a line on the card, and that breaking the text into
// lines neither overflows the card nor loses words.
TEST_F(CataloguePicturesTest, ANewsCardBreaksItsTextWhereTheTextDoes) {
    Harness h(QSize(1400, 1000));
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    // The films' news: its first item's text has a paragraph break.
    auto* categories = news->findChild<QWidget*>(QStringLiteral("news-category"));
    ASSERT_NE(categories, nullptr);
    // The categories share one widget, so the place of the click picks one of them; the wait below
    // confirms that a quarter of the way across is the films' category.
    QTest::mouseClick(categories, Qt::LeftButton, {}, QPoint(categories->width() / 4, categories->height() / 2));
    // The category is part of the condition because the earlier list's cards alone could satisfy
    // the other two.
    ASSERT_TRUE(waitUntil([&] {
        return !news->controller()->loading() && !news->cards().isEmpty() &&
            news->controller()->category() == QStringLiteral("فیلم/سریال");
    }));
    NewsCard* card = nullptr;
    for (NewsCard* c : news->cards())
        if (c->news().desc.contains(QLatin1Char('\n'))) card = c;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    const QStringList lines = card->descriptionLines();
    ASSERT_EQ(lines.size(), 3);
    // Measures in the interface font at size 13, so the widths are judged apart from the card's
    // own calculation.
    const QFontMetricsF metrics(uiFont(13));
    QStringList shownWords;
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].contains(QLatin1Char('\n'))) << i;
        // The text has the card's width less 30 pixels; half a pixel is allowed for fractional
        // advances.
        EXPECT_LE(metrics.horizontalAdvance(lines[i]), card->width() - 30 + 0.5) << i;
        // The last line is left out, as it may end in a cut word or an ellipsis that matches no
        // word of the text.
        if (i < lines.size() - 1) shownWords += lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // The first lines hold the text's first words, none lost.
    const QStringList words = card->news().desc.simplified().split(QLatin1Char(' '));
    ASSERT_GE(words.size(), shownWords.size());
    EXPECT_EQ(words.mid(0, shownWords.size()), shownWords);
    savePicture(card, "news_card_line_break");
}

// Goes from the actors' grid to an artist's page: the folded biography, the name beside the photo,
// the unfolding, and a like without a session.
TEST_F(CataloguePicturesTest, ActorsGridAndArtistPage) {
    // Biographies long enough to fold at five lines.
    for (json& person : service.data("catalogue/people")["items"]) {
        // The default keeps a person without a biography from throwing here. Tripling the text
        // makes it fold whatever the page's width.
        const std::string bio = person.value("biography", "");
        person["biography"] = bio + " " + bio + " " + bio;
    }
    Harness h(QSize(1400, 1000));
    auto* actors = qobject_cast<PeopleGridPage*>(openRoute(h, routes::actors));
    ASSERT_NE(actors, nullptr);
    // Fifteen cards are one full page of the list, so the grid is complete.
    ASSERT_TRUE(waitUntil([&] { return actors->cards().size() == 15; }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "actors_grid");
    QWidget* sort = nullptr;
    // The sort button is recognised by its iconAsset property; if several widgets had one, the
    // last found would be taken.
    for (QWidget* w : actors->findChildren<QWidget*>())
        if (w->property("iconAsset").isValid()) sort = w;
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->property("iconAsset").toString(), "assets/icons/sort-arrow-down.svg");
    QTest::mouseClick(actors->cards()[1], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<ArtistScreen>() != nullptr; }));
    ArtistScreen* artist = h.topAs<ArtistScreen>();
    // The biography is awaited separately, since loading() turning false does not by itself
    // promise that it has arrived.
    ASSERT_TRUE(
        waitUntil([&] { return !artist->controller()->loading() && !artist->controller()->biography().isEmpty(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    ASSERT_NE(artist->header(), nullptr);
    ASSERT_NE(artist->header()->readMoreLink(), nullptr);
    // Folded: five whole lines, the last ending with an ellipsis.
    auto* folded = qobject_cast<ClampedText*>(artist->header()->findChild<QWidget*>("artist-bio"));
    ASSERT_NE(folded, nullptr);
    // Asks for the lines at the width the label really has, because the line count depends on it.
    const QStringList lines = folded->linesFor(folded->width());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
    // An exact height leaves no strip of a sixth line and cuts none of the five.
    EXPECT_EQ(folded->height(), folded->heightForWidth(folded->width()));
    // The name leans towards the photo (at the left of a right-to-left header), like the likes below it.
    auto* name = artist->header()->findChild<QWidget*>("artist-name");
    auto* photo = artist->header()->findChild<QWidget*>("artist-photo");
    ASSERT_TRUE(name && photo);
    const auto [nameLeft, nameRight] = inkColumns(name);
    ASSERT_GE(nameLeft, 0);
    EXPECT_GT(nameLeft, windowRectOf(photo).right());
    // The name's ink begins at most 20 pixels after the photo: a gap of 16 and 4 of tolerance for
    // the glyphs.
    EXPECT_LE(nameLeft - windowRectOf(photo).right(), 16 + 4);
    savePicture(h.window.get(), "artist_page_folded");
    QTest::mouseClick(artist->header()->readMoreLink(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return artist->bioExpanded(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_FALSE(artist->workCards().isEmpty());
    savePicture(h.window.get(), "artist_page");
    artist->likeButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == artisttexts::kLikeNeedsLogin; }));
}

// Feeds overlong titles and texts to both rankings and checks that they end on whole lines, on a
// wide window and on a phone's width.
TEST_F(CataloguePicturesTest, BoxOfficeAndTop250) {
    // Trimmed so that the label's full text can be compared with it exactly.
    const QString longTitle =
        QString(QStringLiteral("The Extraordinarily Long Title Of A Film That Never Ends ")).repeated(8).trimmed();
    service.data("catalogue/boxoffice")["items"][0]["title"] = longTitle.toStdString();
    json rows = json::array();
    const std::string desc =
        QString(
            QStringLiteral(
                "داستانی بلند درباره سفری طولانی که هرگز تمام نمی‌شود و ادامه دارد. "))
            .repeated(8)
            .toStdString();
    // Only the first row has a long title, so the others show how much room a short one leaves.
    // The empty image lets the fill show for the corner check.
    for (int i = 1; i <= 4; ++i)
        rows.push_back({{"id", 1000 + i},
                        {"rank", i},
                        {"title",
                         i == 1 ? QString(QStringLiteral("عنوانی بسیار طولانی ")).repeated(12).toStdString()
                                : std::string("عنوان")},
                        {"image", ""},
                        {"desc", desc},
                        {"site_score", "8.1"},
                        {"imdb_score", "7.9"}});
    // The override answers only requests with type=movie; the series list opened first keeps its
    // ordinary data and its ten cards.
    service.overrideRoute(
        "/api/v2/api_top250.php",
        RouteOverride::answer(200, json{{"status", "success"}, {"data", rows}}.dump()).when({{"type", "movie"}}));
    Harness h(QSize(1400, 1000));
    auto* box = qobject_cast<BoxOfficeScreen*>(openRoute(h, routes::boxOffice));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !box->controller()->loading(); }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "box_office");
    auto* boxTitle = box->findChild<ClampedText*>("box-office-title");
    ASSERT_NE(boxTitle, nullptr);
    // text() keeps the full title; the cut appears only in shownLines().
    EXPECT_EQ(boxTitle->text(), longTitle);
    const QStringList boxLines = boxTitle->shownLines();
    ASSERT_EQ(boxLines.size(), 2);
    EXPECT_GE(boxTitle->height(), boxTitle->heightForWidth(boxTitle->width()));
    EXPECT_TRUE(boxLines.last().endsWith(QStringLiteral("…")));
    PageArgs series;
    series.text = "series";
    auto* top = qobject_cast<Top250Screen*>(openRoute(h, routes::ranked, series));
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !top->controller()->loading(); }));
    EXPECT_EQ(top->pageDescriptor().title, QStringLiteral("250 سریال برتر"));
    EXPECT_EQ(top->cards().size(), 10);
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "top250_series");
    QTest::mouseClick(top->cards()[0], Qt::LeftButton);
    // A click on a ranked card must open another page on top of the ranking.
    ASSERT_TRUE(waitUntil([&] { return h.top() != top; }));

    // Long titles and texts end in an ellipsis on whole lines; pictures take the card's top corners.
    PageArgs movies;
    movies.text = "movie";
    auto* ranked = qobject_cast<Top250Screen*>(openRoute(h, routes::ranked, movies));
    ASSERT_NE(ranked, nullptr);
    // Exactly four cards show that the rows made above were served, not the ordinary list.
    ASSERT_TRUE(waitUntil([&] { return !ranked->controller()->loading() && ranked->cards().size() == 4; }))
        << ranked->controller()->loading() << " " << ranked->cards().size() << " " << ranked->controller()->error();
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    Top250ItemCard* first = ranked->cards()[0];
    auto* title = first->findChild<ClampedText*>("top250-title");
    auto* text = first->findChild<ClampedText*>("top250-desc");
    ASSERT_TRUE(title && text);
    const QStringList titleLines = title->shownLines();
    ASSERT_EQ(titleLines.size(), 2);
    EXPECT_TRUE(titleLines.last().endsWith(QStringLiteral("…")));
    // Under a two-line title the text keeps whole lines of 1.6 font sizes (at most three), the
    // last one ending with an ellipsis, none cut through its middle.
    const QStringList descLines = text->shownLines();
    ASSERT_GE(descLines.size(), 1);
    EXPECT_LE(descLines.size(), 3);
    // The lines together must fit the label: three lines at 1.6 times 13 need about 62 pixels.
    // Half a pixel is left for rounding.
    EXPECT_LE(descLines.size() * theme::lineStepPx(13, 1.6), text->height() + 0.5);
    EXPECT_TRUE(descLines.last().endsWith(QStringLiteral("…")));
    const QRect card = windowRectOf(first);
    // The text's last line must end 25 pixels above the card's bottom, give or take one; rounding
    // its height up keeps a fraction of a pixel from hiding an overflow.
    EXPECT_LE(windowRectOf(text).top() + int(std::ceil(descLines.size() * theme::lineStepPx(13, 1.6))),
              card.bottom() - 25 + 1);
    // A short title leaves the text its three lines.
    auto* roomy = ranked->cards()[1]->findChild<ClampedText*>("top250-desc");
    ASSERT_NE(roomy, nullptr);
    EXPECT_EQ(roomy->shownLines().size(), 3);
    expectRoundedTopOnly(first->findChild<QWidget*>("top250-image"), QColor(0x21, 0x21, 0x21));
    savePicture(h.window.get(), "top250_long_texts");

    // In the one column of a phone each card takes the height its texts need:
    // under a two-line title the text still shows its three lines.
    h.window->resize(420, 1000);
    // A resize takes effect through the event loop, so the test waits for a card narrower than the
    // new window before measuring.
    ASSERT_TRUE(waitUntil([&] {
        const QList<Top250ItemCard*> cards = ranked->cards();
        return !cards.isEmpty() && cards[0]->width() < 420;
    }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "top250_long_texts_mobile");
    // The labels are looked up again from the current cards, because drawing the page for the new
    // width may replace the earlier ones.
    auto* narrowTitle = ranked->cards()[0]->findChild<ClampedText*>("top250-title");
    auto* narrowText = ranked->cards()[0]->findChild<ClampedText*>("top250-desc");
    ASSERT_TRUE(narrowTitle && narrowText);
    EXPECT_EQ(narrowTitle->shownLines().size(), 2);
    EXPECT_EQ(narrowText->shownLines().size(), 3);
}

// Checks the signed-in user's comments: the state each tile names, how a long title is cut, and
// which tiles lead to a title's page.
TEST_F(CataloguePicturesTest, MyCommentsScreenOpensTitles) {
    // A reference into the service's own data, so the edits below are what the screen is sent.
    json& items = service.data("catalogue/my_comments")["items"];
    const QString longTitle = QString(QStringLiteral("نامی بسیار طولانی برای یک فیلم ")).repeated(5);
    items[1]["movieTitle"] = longTitle.toStdString();
    items[1]["image"] = "";
    loginWith("token-mine");
    Harness h(QSize(1200, 1000));
    auto* mine = qobject_cast<MyCommentsScreen*>(openRoute(h, routes::myComments));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }));
    ASSERT_FALSE(mine->controller()->error());
    ASSERT_EQ(mine->tiles().size(), 5);
    // The tile tells a rejected comment from an approved one, although the item's pending() is
    // false for both.
    EXPECT_EQ(mine->tiles()[3]->statusText(), QStringLiteral("رد شده"));
    EXPECT_EQ(mine->tiles()[2]->statusText(), QStringLiteral("در انتظار تایید"));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "my_comments");
    MyCommentTile* tile = mine->tiles()[1];
    auto* title = tile->findChild<ElidedLabel*>("my-comment-title");
    ASSERT_NE(title, nullptr);
    // The label keeps the whole title in fullText() and shows the shortened one in text().
    EXPECT_EQ(title->fullText(), longTitle);
    EXPECT_TRUE(title->isElided());
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("…")));
    const QRect row = windowRectOf(title);
    EXPECT_TRUE(windowRectOf(tile).contains(row));
    // At the left of its row.
    const auto [left, right] = inkColumns(title);
    ASSERT_GE(left, 0);
    // The title's ink must start within 2 pixels of its row's left edge, although the text itself
    // runs right to left.
    EXPECT_LE(left - row.left(), 2);
    expectRoundedTopOnly(tile->findChild<QWidget*>("my-comment-poster"), QColor(0x3A, 0x3A, 0x3A));
    // The tile of a title that no longer exists opens nothing.
    QTest::mouseClick(mine->tiles()[4], Qt::LeftButton);
    // Nothing happening cannot be waited for directly, so the window is left to settle first; a
    // page opened by the click would be on top by then.
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    EXPECT_EQ(h.top(), mine);
    QTest::mouseClick(mine->tiles()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return h.top() != mine; }));
}

// The hue of the most saturated colour a widget shows, or -1 where it shows only greys.
int strongestHue(QWidget* view) {
    const QImage picture = view->grab().toImage();
    // The starting value is also the threshold: saturations of 40 or less count as grey, which
    // keeps slightly tinted pixels from naming a hue.
    int best = 40;
    int hue = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Dark pixels are skipped because tiny differences look strongly saturated there: (10,
            // 10, 20) has a saturation of about 127 with a value of just 20.
            if (c.hsvSaturation() > best && c.value() > 60) {
                best = c.hsvSaturation();
                hue = c.hsvHue();
            }
        }
    return hue;
}

// Each review state wears its own chip; a state the client does not know is never shown as approved.
TEST_F(CataloguePicturesTest, MyCommentsChipSaysWhatTheServiceSaid) {
    json& items = service.data("catalogue/my_comments")["items"];
    // An unknown word and an empty status are both tried, since either could slip through a check
    // that looks for known states alone.
    items[1]["status"] = "on_hold";
    items[4]["status"] = "";
    loginWith("token-mine");
    Harness h(QSize(1200, 1000));
    auto* mine = qobject_cast<MyCommentsScreen*>(openRoute(h, routes::myComments));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading() && mine->tiles().size() == 5; }));
    ASSERT_TRUE(waitForQuietWindow(h.window.get()));
    savePicture(h.window.get(), "my_comments_statuses");
    // The coloured hues are taken from the theme, so a changed palette does not break the table.
    const struct {
        int tile;
        const char* text;
        int hue;  // -1: a neutral grey
    } cases[] = {
        {0, "تایید شده", theme::color(theme::kSuccess).hsvHue()},
        {1, "وضعیت نامشخص", -1},
        {2, "در انتظار تایید", theme::color(theme::kWarning).hsvHue()},
        {3, "رد شده", theme::color(theme::kDanger).hsvHue()},
        {4, "وضعیت نامشخص", -1},
    };
    for (const auto& c : cases) {
        // Adds the tile's number to any failure below, which would otherwise not say which case it
        // belongs to.
        SCOPED_TRACE(c.tile);
        auto* chip = mine->tiles()[c.tile]->findChild<QLabel*>(QStringLiteral("status-chip"));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(chip->isVisible());
        // A chip narrower than its hint would cut its text.
        EXPECT_GE(chip->width(), chip->sizeHint().width());
        const int hue = strongestHue(chip);
        if (c.hue < 0) {
            EXPECT_EQ(hue, -1);
        } else {
            // Must stop here on -1: against a red of hue 0 it would pass the next check with a
            // distance of 1.
            ASSERT_GE(hue, 0);
            // Hues lie on a circle of 360, so the shorter way round counts: 355 and 5 are 10
            // apart, not 350, and pass the limit of 12.
            EXPECT_LE(std::min(std::abs(hue - c.hue), 360 - std::abs(hue - c.hue)), 12);
        }
    }
}

}  // namespace
