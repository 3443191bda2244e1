/*
 * Drives the title page in a window as a user would and checks what is shown, where it stands and
 * what the service receives. A test sets the session, builds a `Harness` and calls `open`, which
 * returns once the page has left its loading state and the window has settled. It then clicks or
 * types and waits for a recorded request or a shown state before it compares anything. Routes held
 * with `holdRoute` freeze the page halfway, so that busy states can be examined. Positions and
 * pixels are compared in window coordinates or in grabbed images, mostly through the small helpers
 * between the tests.
 */
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "core/AppServices.h"
#include "core/TextUtils.h"
#include "core/UserErrorText.h"
#include "core/WatchlistRepository.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/RatingSheet.h"
#include "features/catalogue/detail/TitleDetailController.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/catalogue/info/SimilarTitlesSection.h"
#include "features/catalogue/info/TitleFactsCard.h"
#include "features/catalogue/watch/WatchStatusController.h"
#include "features/catalogue/watch/WatchStatusSection.h"
#include "support/WaitsForAnswers.h"
#include "support/WaitsForLayout.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/AppStyle.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

using namespace catalogue;

using nlohmann::json;

namespace {

// Clicks the middle of `w` where it stands, without scrolling to it first. A null widget records a
// failure and leaves this helper only; the calling test runs on.
void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class TitleDetailScreenTest : public CatalogueTest {
protected:
    // Pushes the page for `id` with a placeholder titled "card" and waits for it to finish
    // loading. The checks are EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value.
    TitleDetailScreen* open(Harness& h, qint64 id) {
        openTitleDetail(ContentRef(json{{"id", id}, {"title", "card"}}));
        EXPECT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() != nullptr; }));
        TitleDetailScreen* s = h.topAs<TitleDetailScreen>();
        // Both "page" and "error" end this wait, so a caller that depends on one of them has to
        // check which it got.
        EXPECT_TRUE(waitUntil([&] { return s->shownState() != "loading"; }));
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        return s;
    }
};

// While the service holds the watchlist check, the watchlist button shows an accent busy ring
// in its middle and no bookmark; once answered, the bookmark shows and a real click toggles it.
TEST_F(TitleDetailScreenTest, TheWatchlistButtonShowsItsRingUntilTheCheckIsAnswered) {
    loginWith("vip-token");
    // Held before the page opens, because the page asks for the watchlist state on its own while
    // it loads.
    auto held = service.holdRoute("/api/v2/api_watchlist_get.php");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    ASSERT_EQ(s->shownState(), "page");
    WatchlistButton* button = s->header()->watchlistButton();
    // The page can be ready while this request is still on its way, so the test waits until the
    // service really holds it.
    ASSERT_TRUE(waitUntil([&] { return held->held(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_TRUE(button->checking());
    auto* ring = button->findChild<ButtonBusyRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->colour(), theme::accent());
    EXPECT_EQ(ring->geometry().center(), button->rect().center());

    held->release();
    ASSERT_TRUE(waitUntil([&] { return !button->checking(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // The same ring object is asked again: it is expected to be hidden after the answer, not
    // deleted.
    EXPECT_FALSE(ring->isVisible());
    const QImage idle = button->grab().toImage();
    // Each comparison adds 0 or 1, so this counts the pixels brighter than 200 of 255. The outer
    // 16 pixels are skipped to keep the button's border out of the count.
    int light = 0;  // the white bookmark in the middle
    for (int y = 16; y < button->height() - 16; ++y)
        for (int x = 16; x < button->width() - 16; ++x) light += qGray(idle.pixel(x, y)) > 200;
    EXPECT_GT(light, 10);
    // Drops what loading the page sent, so the wait below can be ended only by this click.
    service.clearRequests();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/api/v2/api_watchlist_toggle.php").empty(); }));
}

TEST_F(TitleDetailScreenTest, VipPageAtDesktopAndMobileWidths) {
    loginWith("vip-token");
    // One width on each side of the 600 px limit used below: 420 expects a backdrop of 550 and
    // 1400 one of 900. Each size gets a window of its own.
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
        // `findChild` looks only at descendants, so the body itself could still be the VIP box;
        // its own name is checked too.
        EXPECT_NE(s->tabBody()->objectName(), "vip-required");
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        savePicture(h.window.get(), size.width() < 600 ? "title_detail_mobile" : "title_detail_desktop");

        // The information tab with its cast, then the similar titles.
        tap(s->tabBar()->tabAt(2));
        // Asked for after the tap, since choosing a tab changes the body. The cast gives null if
        // another kind of body is shown.
        auto* facts = qobject_cast<TitleFactsCard*>(s->tabBody());
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(facts->rowCount(), 6);
        EXPECT_TRUE(facts->showsActors());
        EXPECT_FALSE(facts->findChildren<CastMemberTile*>().isEmpty());
        s->scrollArea()->verticalScrollBar()->setValue(500);
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        savePicture(h.window.get(), size.width() < 600 ? "title_detail_info_mobile" : "title_detail_info_desktop");
        tap(s->tabBar()->tabAt(3));
        auto* similar = qobject_cast<SimilarTitlesSection*>(s->tabBody());
        ASSERT_NE(similar, nullptr);
        // Opening the tab does not mean its titles are there, so the list state is waited for
        // before the cards are counted.
        ASSERT_TRUE(waitUntil([&] { return similar->shownState() == "list"; }));
        EXPECT_FALSE(similar->cards().isEmpty());
    }
}

// Where a widget sits in its window.
QRect windowRect(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Where the header's parts stand, in window coordinates.
struct HeaderBoxes {
    QRect header, backdrop, poster, info, trailer, watchlist, tabBar;
};
// Takes all the rectangles at one moment, so that they can be compared with one another. The
// backdrop is cut to the header's box, because only the part inside the header is seen.
HeaderBoxes measureHeader(TitleDetailScreen* s) {
    DetailHeader* header = s->header();
    const QRect box = windowRect(header);
    return {box,
            windowRect(header->backdrop()).intersected(box),
            windowRect(header->poster()),
            windowRect(header->infoPanel()),
            windowRect(header->trailerButton()),
            windowRect(header->watchlistButton()),
            windowRect(s->tabBar())};
}

// The header as the first frame painted of it shows it to the user: measured as its first part paints.
class FirstHeaderFrame : public QObject {
public:
    // Installed on the application, so it sees the events of every widget, including those of a
    // page that does not exist yet. `before` is the page already on top, whose own repaints must
    // not be mistaken for the new page's first frame. Qt removes the filter when this object is
    // destroyed.
    explicit FirstHeaderFrame(const QWidget* before) : before_(before) { qApp->installEventFilter(this); }
    // Empty until the header has painted once; after that it is not changed again.
    std::optional<HeaderBoxes> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (boxes || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        DetailHeader* header = nullptr;
        // Climbs from the painted widget to its ancestors. The nearest header is remembered on the
        // way, and the screen above it counts only if that header is its current one: a paint of
        // the poster, say, passes the header and then reaches the screen.
        for (QObject* o = watched; o; o = o->parent()) {
            if (!header) header = qobject_cast<DetailHeader*>(o);
            auto* screen = qobject_cast<TitleDetailScreen*>(o);
            if (screen && header && screen != before_ && screen->header() == header) boxes = measureHeader(screen);
        }
        // The event is only watched and goes on to its widget. Since a filter runs before
        // delivery, the rectangles are those the frame is about to be painted with.
        return false;
    }

private:
    // Only compared with the screens met on the way up, never dereferenced, and may be null.
    const QWidget* before_;
};

TEST_F(TitleDetailScreenTest, HeaderTakesItsRealHeightWithTheButtonsBelowThePoster) {
    loginWith("vip-token");
    struct Width {
        QSize size;
        int backdrop;
        const char* picture;
    };
    // Every width is paired with the backdrop height expected there; the tablet width has a height
    // of its own, between the other two.
    const Width widths[] = {{QSize(1400, 900), 900, "title_header_desktop"},
                            {QSize(800, 900), 680, "title_header_tablet"},
                            {QSize(420, 900), 550, "title_header_mobile"}};
    for (const Width& w : widths) {
        Harness h(w.size);
        for (const qint64 id : {1001, 2002, 3001, 1006, 2003}) {
            SCOPED_TRACE(testing::Message() << w.size.width() << " px, title " << id);
            // Must exist before `open`, which returns only after the window has settled, when the
            // first frame is long past.
            FirstHeaderFrame first(h.topAs<TitleDetailScreen>());
            TitleDetailScreen* s = open(h, id);
            ASSERT_EQ(s->shownState(), "page");
            ASSERT_TRUE(waitUntil([&] { return first.boxes.has_value(); }, 10000)) << "the header never painted";
            const HeaderBoxes& b = *first.boxes;
            EXPECT_EQ(b.backdrop.height(), w.backdrop);
            // A header that first painted too low and grew later would leave one of these parts
            // sticking out of its box.
            for (const QRect& r : {b.poster, b.info, b.trailer, b.watchlist})
                EXPECT_TRUE(b.header.contains(r)) << r.y();
            // The buttons stand under the poster (under the information on mobile), never over it.
            const QRect above = w.size.width() < 600 ? b.info : b.poster;
            // `QRect::bottom()` is the last row inside the rectangle, so a strictly greater top
            // means no shared row: a poster with its bottom at 499 allows a button from 500 on.
            EXPECT_GT(b.trailer.top(), above.bottom());
            EXPECT_GT(b.watchlist.top(), above.bottom());
            EXPECT_FALSE(b.trailer.intersects(b.info));
            EXPECT_FALSE(b.trailer.intersects(b.watchlist));
            // What follows the header starts below it.
            EXPECT_GT(b.tabBar.top(), b.header.bottom());
            if (id == 1001) savePicture(h.window.get(), QString::fromLatin1(w.picture));
        }
    }
}

// A click where the user sees the button: scrolled into the page's view first.
void clickOnPage(TitleDetailScreen* s, QWidget* w) {
    ASSERT_NE(w, nullptr);
    // The 80 px of vertical margin keep the widget off the edge of the view, and the click waits
    // until the scrolled page is at rest.
    s->scrollArea()->ensureWidgetVisible(w, 0, 80);
    EXPECT_TRUE(waitForSettledWindow(w->window()));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    // Delivers what the click has posted, so that a caller which checks without waiting sees its
    // effect.
    QCoreApplication::sendPostedEvents();
}

// Follows one comment through three taps: 3 likes become 4, a failed withdrawal leaves 4, and the
// next withdrawal brings back 3. The service's request count rises to 1, 2 and 3 along the way,
// which tells the taps apart.
TEST_F(TitleDetailScreenTest, AFailedReactionReturnsToWhatTheServerLastTook) {
    loginWith("token-react");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    auto* comments = s->findChild<TitleCommentsSection*>();
    ASSERT_NE(comments, nullptr);
    ASSERT_TRUE(waitUntil([&] { return comments->shownState() == "list"; }));
    // Looked up again at each use, so the test does not hold on to a widget that a rebuilt list
    // has replaced.
    auto item = [&] { return comments->items()[1]; };  // 3 likes, not liked
    ASSERT_EQ(item()->shownReaction().likes, 3);
    const std::string like = "/api/v2/api_comment_like.php";
    clickOnPage(s, item()->likeButton());
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(like).size() == 1; }));
    // A recorded request only shows that it reached the service; its answer has to be handled
    // before the count is compared.
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(item()->shownReaction().likes, 4);
    EXPECT_TRUE(item()->shownReaction().liked);

    // The withdraw fails: the server still holds the like.
    service.overrideRoute(like, RouteOverride{500, "{}"});
    clickOnPage(s, item()->likeButton());
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(like).size() == 2; }));
    // The failed answer arrives after the request was recorded, so the return to liked is waited
    // for, not checked at once.
    ASSERT_TRUE(waitUntil([&] { return item()->shownReaction().liked; }));
    EXPECT_EQ(item()->shownReaction().likes, 4);

    // So the next tap withdraws, as the user sees it.
    service.clearOverrides();
    clickOnPage(s, item()->likeButton());
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(like).size() == 3; }));
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_FALSE(item()->shownReaction().liked);
    EXPECT_EQ(item()->shownReaction().likes, 3);
    // A withdrawal is sent with the same type as the like itself.
    EXPECT_EQ(service.requestsTo(like).back().form.at("type"), "like");
}

TEST_F(TitleDetailScreenTest, CommentsWithoutAnIdOfferNoReaction) {
    // The visitor comes first, because a login stays in force for the rest of the test.
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "visitor");
        if (signedIn) loginWith("token-no-id");
        Harness h(QSize(1400, 1000));
        TitleDetailScreen* s = open(h, 2001);
        auto* comments = s->findChild<TitleCommentsSection*>();
        ASSERT_NE(comments, nullptr);
        ASSERT_TRUE(waitUntil([&] { return comments->shownState() == "list"; }));
        TitleCommentItem* first = comments->items()[0];
        // A negative key is how a comment without an id shows itself here. Asserted first, since
        // with an ordinary comment the checks below would test nothing.
        ASSERT_LT(first->reactionKey(), 0);
        EXPECT_FALSE(first->likeButton()->isEnabled());
        EXPECT_FALSE(first->dislikeButton()->isEnabled());
        // Copied before the clicks; the comment is looked up again afterwards, in case the list
        // was rebuilt.
        const ReactionView before = first->shownReaction();
        clickOnPage(s, first->likeButton());
        clickOnPage(s, first->dislikeButton());
        ASSERT_TRUE(waitForAnswersHandled());
        EXPECT_EQ(comments->items()[0]->shownReaction().likes, before.likes);
        EXPECT_EQ(comments->items()[0]->shownReaction().dislikes, before.dislikes);
        // Visitor and signed-in user alike: neither click may reach the service, in either round.
        EXPECT_TRUE(service.requestsTo("/api/v2/api_comment_like.php").empty());
    }
}

TEST_F(TitleDetailScreenTest, ServerNamesInTooltipsStayPlainText) {
    // Qt tooltips render text that looks like markup as rich text, so a name like this would lose
    // its tags and show a heading and a link if it were passed on as it is.
    const QString crafted = QStringLiteral("<h1 style=\"color:red\">Boss</h1><a href=\"http://x\">here</a>");
    // A reference into the service's own data. The name has to be changed before the page opens,
    // because the comments are fetched while it loads.
    json& titles = service.data("catalogue/comments")["titles"];
    titles["1001"][0]["author"] = crafted.toStdString();
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    auto* comments = s->findChild<TitleCommentsSection*>();
    ASSERT_NE(comments, nullptr);
    ASSERT_TRUE(waitUntil([&] { return comments->shownState() == "list"; }));
    TitleCommentItem* first = comments->items()[0];
    auto* author = first->findChild<ElidedLabel*>(QStringLiteral("author"));
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->fullText(), crafted);
    // The label's text and its tooltip are checked apart, since one can be plain while the other
    // is rendered.
    EXPECT_EQ(shownToolTip(author), crafted);

    // The reply dialog's header names the author.
    clickOnPage(s, first->replyButton());
    ReplyDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = h.window->findChild<ReplyDialog*>()) != nullptr; }));
    auto* header = dialog->findChild<ElidedLabel*>(QStringLiteral("reply-author"));
    ASSERT_NE(header, nullptr);
    // The tooltip is the fixed prefix followed by the isolated name, with the tags still readable
    // as characters.
    EXPECT_EQ(shownToolTip(header), QStringLiteral("پاسخ به ") + ltrIsolate(crafted));

    // A cast member's name.
    CastMemberTile cast(json{{"name", crafted.toStdString()}}, QStringLiteral("بازیگر"));
    // This tile is built by the test and stands outside the page, so the name can be given
    // directly.
    cast.show();
    EXPECT_EQ(shownToolTip(cast.nameLabel()), crafted);
}

TEST_F(TitleDetailScreenTest, EpisodeChipsKeepInsideTheirPanelAtEveryWidth) {
    ScopedWatchStatusTimings fast(WatchStatusTimings{30});
    loginWith("token-chips");
    Harness h(QSize(800, 900));
    TitleDetailScreen* s = open(h, 3001);
    auto* watch = s->findChild<WatchStatusSection*>();
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(waitUntil([&] { return watch->shownState() == "seasons"; }));
    // `value(1)` gives an empty list when season 1 is missing, which the size check below turns
    // into a clear failure before `first()` and `last()` are used.
    const QList<qint64> episodes = watch->controller()->seasonEpisodes().value(1);
    ASSERT_EQ(episodes.size(), 6);
    clickOnPage(s, watch->seasonExpandArea(1));
    // The chips exist only once the season is expanded; until then the lookup gives null.
    ASSERT_TRUE(waitUntil([&] { return watch->episodeChip(episodes.last()) != nullptr; }));
    // The first size is the one the window already has; the second brings the open panel down to a
    // mobile width.
    for (const QSize size : {QSize(800, 900), QSize(420, 900)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(resizeAndSettle(h.window.get(), size));
        // Page and section are fetched again after the resize, because a new width may have
        // rebuilt them and the old pointers must not be relied on.
        s = h.topAs<TitleDetailScreen>();
        watch = s->findChild<WatchStatusSection*>();
        ASSERT_NE(watch->episodeChip(episodes.first()), nullptr);
        s->scrollArea()->ensureWidgetVisible(watch->episodePanel(), 0, 50);
        ASSERT_TRUE(waitForSettledWindow(h.window.get()));
        const QRect panel = windowRect(watch->episodePanel());
        // Chips of one row share their top, so the number of different tops is the number of rows.
        QSet<int> rows;
        for (qint64 e : episodes) {
            const QRect chip = windowRect(watch->episodeChip(e));
            rows.insert(chip.top());
            EXPECT_TRUE(panel.contains(chip)) << "episode " << e;
            // With the panel's top at 100, a chip may start at 112 at the earliest; the same
            // distance holds at the bottom.
            EXPECT_GE(chip.top() - panel.top(), 12) << "episode " << e;  // clear of the panel's top edge
            EXPECT_GE(panel.bottom() - chip.bottom(), 12) << "episode " << e;
        }
        if (size.width() < 600) {
            // Six chips in one row would not exercise the wrapping, so the narrow width has to
            // produce at least two.
            EXPECT_GE(rows.size(), 2);
            savePicture(h.window.get(), "title_series_episode_chips");
        }
    }
}

TEST_F(TitleDetailScreenTest, SendingACommentLeavesThePageWhereTheUserHasIt) {
    loginWith("token-send");
    Harness h(QSize(1400, 900));
    TitleDetailScreen* s = open(h, 1001);
    auto* comments = s->findChild<TitleCommentsSection*>();
    ASSERT_NE(comments, nullptr);
    ASSERT_TRUE(waitUntil([&] { return comments->shownState() == "list"; }));
    // The send button at the bottom of the view, the comments below it out of sight.
    QScrollBar* bar = s->scrollArea()->verticalScrollBar();
    QWidget* content = s->scrollArea()->widget();
    QPushButton* send = comments->sendButton();
    // The button's lower edge in the coordinates of the scrolled content, which do not change as
    // the page scrolls.
    const int sendBottom = send->mapTo(content, QPoint(0, send->height())).y();
    // Puts that edge 10 px above the bottom of the view. With the edge at 1500 and a view 800
    // high, the bar goes to 710 and the view ends at 1510.
    bar->setValue(sendBottom - s->scrollArea()->viewport()->height() + 10);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // Read back, because the bar limits a value to its range. It must be above 0: at the very top,
    // a page that jumps to its start would go unnoticed.
    const int kept = bar->value();
    ASSERT_GT(kept, 0);
    // A text edit takes its mouse events on its viewport, so the click that gives it the focus
    // goes there.
    QTest::mouseClick(comments->composer()->viewport(), Qt::LeftButton, {},
                      comments->composer()->viewport()->rect().center());
    typeInto(comments->composer(), QStringLiteral("نظر من"));
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/api/v2/api_submit_comment.php").empty(); }));
    // Request sent, submission over, answers handled, layout settled: a jump of the page could
    // come from any of these steps, so the position is compared only after the last.
    ASSERT_TRUE(waitUntil([&] { return !comments->controller()->submitting(); }));
    ASSERT_TRUE(waitForAnswersHandled());
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_EQ(bar->value(), kept);
}

TEST_F(TitleDetailScreenTest, EveryFactSitsBesideItsLabel) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    clickOnPage(s, s->tabBar()->tabAt(2));
    auto* facts = qobject_cast<TitleFactsCard*>(s->tabBody());
    ASSERT_NE(facts, nullptr);
    s->scrollArea()->ensureWidgetVisible(facts, 0, 0);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // Set once a value begins with a Latin letter or a digit. Such text is laid out left to right
    // and would drift away from its label first, so the test insists on having met one.
    bool latin = false;
    for (QWidget* row : facts->findChildren<QWidget*>(QStringLiteral("fact-row"))) {
        auto* label = row->findChild<QLabel*>(QStringLiteral("fact-label"));
        auto* value = row->findChild<QLabel*>(QStringLiteral("fact-value"));
        ASSERT_TRUE(label && value);
        SCOPED_TRACE(value->text().toStdString());
        latin = latin || (!value->text().isEmpty() && value->text()[0].script() == QChar::Script_Latin) ||
            value->text()[0].isDigit();
        const int labelLeft = label->mapTo(h.window.get(), QPoint()).x();
        // The columns where text is really drawn. The label's rectangle may be wider than its
        // text, so its edges would not show a gap; a negative first column means nothing was
        // drawn.
        const auto [first, last] = inkColumns(value);
        ASSERT_GE(first, 0);
        // Right to left: the value's text ends a gap's width left of its label.
        EXPECT_LE(labelLeft - last, 8 + 6);
        // With the label starting at 500 and the last inked column at 490 the gap is 10, within
        // the 1 to 14 allowed. Zero or less would mean that value and label touch or overlap.
        EXPECT_GT(labelLeft - last, 0);
    }
    EXPECT_TRUE(latin);
    savePicture(h.window.get(), "title_facts_values");
}

TEST_F(TitleDetailScreenTest, TheSimilarTitlesRunOnTheHomeRail) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    clickOnPage(s, s->tabBar()->tabAt(3));
    auto* similar = qobject_cast<SimilarTitlesSection*>(s->tabBody());
    ASSERT_NE(similar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return similar->shownState() == "list"; }));
    auto* rail = similar->findChild<HorizontalRail*>();
    ASSERT_NE(rail, nullptr);
    s->scrollArea()->ensureWidgetVisible(rail, 0, 40);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // Only the application's thin dark bar, if any, and below the cards, never over them.
    QScrollBar* bar = rail->scrollArea()->horizontalScrollBar();
    // A bar need not be shown at all; its style and place are checked only if it is.
    if (bar->isVisible()) {
        // Laid out is not yet painted: the bar's first paint says which style drew it.
        EXPECT_TRUE(waitUntil([&] { return AppStyle::drewScrollBar(bar); }));
        EXPECT_LE(bar->height(), AppStyle::kScrollBarExtent);
        // Hidden cards are passed over, as their position says nothing about what the user sees.
        for (MediaPosterCard* card : similar->cards())
            if (card->isVisible()) {
                EXPECT_LE(windowRect(card).bottom(), windowRect(bar).top());
            }
    }
    EXPECT_EQ(rail->height(), int(std::ceil(similar->cards().first()->height())) + 11);
    savePicture(h.window.get(), "title_similar_rail");
}

// There is no login here: a visitor is treated as a free account and finds the VIP box on both of
// the first two tabs, with the trailer locked.
TEST_F(TitleDetailScreenTest, FreeAccountSeesTheVipBoxAndTheUnknownIdItsRetry) {
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1002);
    ASSERT_EQ(s->shownState(), "page");
    EXPECT_EQ(s->tabBody()->objectName(), "vip-required");
    tap(s->tabBar()->tabAt(1));
    EXPECT_EQ(s->tabBody()->objectName(), "vip-required");
    EXPECT_EQ(s->header()->trailerButton()->state(), TrailerState::locked);
    s->scrollArea()->verticalScrollBar()->setValue(600);
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "title_detail_vip_box");

    TitleDetailScreen* missing = open(h, 999999);
    EXPECT_EQ(missing->shownState(), "error");
    // No detail was loaded, so the page keeps the title of the placeholder it was opened with.
    EXPECT_EQ(missing->pageDescriptor().title, "card");
    auto* retry = missing->findChild<QPushButton*>("detail-retry");
    ASSERT_NE(retry, nullptr);
    // The state is already "error" before the retry. With the old requests cleared, the wait below
    // also needs a new detail request and cannot end on the old state alone.
    service.clearRequests();
    tap(retry);
    ASSERT_TRUE(waitUntil(
        [&] { return missing->shownState() == "error" && !service.requestsTo("/api/v2/api_detail.php").empty(); }));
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
    // Read back after setting, as the bar may stop short of 700. A value of 0 would make the
    // comparison at the end meaningless.
    const int kept = bar->value();
    ASSERT_GT(kept, 0);
    MediaPosterCard* card = similar->cards().first();
    // Calls the card's tap handler directly, so the test does not depend on where the card stands
    // after the scroll.
    card->props().onTap();
    // A title page is on top already, so the wait has to ask for a different one.
    ASSERT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() && h.topAs<TitleDetailScreen>() != first; }));
    TitleDetailScreen* second = h.topAs<TitleDetailScreen>();
    EXPECT_NE(second->pageDescriptor().key, "detail_2001");
    ASSERT_TRUE(waitUntil([&] { return second->shownState() == "page"; }));
    h.nested->pop();
    // The very same object must come back, which shows that the first page stayed alive under the
    // second.
    ASSERT_TRUE(waitUntil([&] { return h.topAs<TitleDetailScreen>() == first; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // Compared after the window has settled, because the returning page may still be laid out when
    // it first comes to the top.
    EXPECT_EQ(first->scrollArea()->verticalScrollBar()->value(), kept);
}

TEST_F(TitleDetailScreenTest, TrailerPlaysOnTheRootNavigatorAndRatingSheet) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    tap(s->header()->trailerButton());
    ASSERT_TRUE(waitUntil([&] { return !playerArguments.empty(); }));
    // A trailer is passed to the player with content id 0, not with the title's own id 1001.
    EXPECT_EQ(playerArguments[0]["contentId"], 0);
    EXPECT_TRUE(QString::fromStdString(playerArguments[0]["url"]).endsWith("/media/trailers/trailer01.mp4"));
    // The nested navigator holds the title page; the player goes on the root one, whose depth
    // therefore rises from 1 to 2 and must be back at 1 before the test goes on.
    EXPECT_EQ(h.root->depth(), 2);
    h.root->pop();
    ASSERT_TRUE(waitUntil([&] { return h.root->depth() == 1; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));

    // The non-web address of the sample catalogue is shown as unavailable.
    TitleDetailScreen* odd = open(h, 1004);
    EXPECT_EQ(odd->header()->trailerButton()->state(), TrailerState::unavailable);
    EXPECT_FALSE(odd->header()->trailerButton()->isEnabled());
    EXPECT_EQ(odd->header()->trailerButton()->label(), QStringLiteral("فاقد تریلر"));

    tap(odd->header()->rateButton());
    RatingSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = h.window->findChild<RatingSheet*>()) != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // The sheet starts at 5, so the 10 sent further down can only come from the slider.
    EXPECT_EQ(sheet->score(), 5);
    sheet->slider()->setValue(10);
    savePicture(h.window.get(), "rating_sheet");
    // The harness runs timings fast: the answer's snackbar must still be up once the sheet is gone.
    NavigationTimings lasting = navigationTimings();
    // A copy of the current timings with one field changed, so the others stay fast. The 1000000
    // ms are a little under 17 minutes, far longer than the waits here.
    lasting.snackDurationMs = 1000000;
    ScopedNavigationTimings keepSnack(lasting);
    tap(sheet->submitButton());
    // Checked straight after the tap, without waiting: the button is disabled while the request is
    // on its way, so a second tap cannot rate twice.
    EXPECT_FALSE(sheet->submitButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return h.window->findChild<RatingSheet*>() == nullptr; }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_rate.php").size(), 1u);
    EXPECT_EQ(service.requestsTo("/api/v2/api_rate.php").back().body, "content_id=1004&rating=10");
    ASSERT_TRUE(waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == headertexts::kRated; }));
}

TEST_F(TitleDetailScreenTest, AWatchlistTapWaitsForItsAnswerAndEndsWhereTheServerIs) {
    loginWith("vip-token");
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1002);
    WatchlistButton* button = s->header()->watchlistButton();
    // The first check has to be answered before the starting state means anything; only then is
    // "not in the list" asserted.
    ASSERT_TRUE(waitUntil([&] { return !button->checking(); }));
    ASSERT_FALSE(button->inWatchlist());
    const std::string toggle = "/api/v2/api_watchlist_toggle.php";

    // The first tap's answer is held: the mark shows at once, a second tap meanwhile sends nothing.
    auto held = service.holdRoute(toggle);
    clickOnPage(s, button);
    ASSERT_TRUE(waitUntil([&] { return held->held(); }));
    EXPECT_TRUE(button->inWatchlist());
    clickOnPage(s, button);
    // The service may not have recorded a second request yet, so those still on their way are
    // counted as well; its record alone could miss one.
    EXPECT_EQ(requestsOnTheirWay(), 1);  // the held one alone
    EXPECT_EQ(service.requestsTo(toggle).size(), 1u);
    EXPECT_TRUE(button->inWatchlist());
    // No words are shown while the outcome is open, although the mark has already changed.
    EXPECT_EQ(SnackbarHost::of(h.window.get())->currentText(), QString());

    // The answer decides: on the list, as the server holds it, and its words shown.
    held->release();
    ASSERT_TRUE(waitUntil(
        [&] { return SnackbarHost::of(h.window.get())->currentText() == QStringLiteral("به لیست تماشا اضافه شد"); }));
    EXPECT_TRUE(button->inWatchlist());
    EXPECT_EQ(service.requestsTo(toggle).size(), 1u);
    // Asks the repository and not the button, so the mark is compared with a second source.
    EXPECT_TRUE(await(AppServices::instance().watchlistRepository->isInWatchlist(1002)));
    savePicture(h.window.get(), "title_header_watchlist_added");

    // A held answer that fails puts the mark back where the server last had it.
    auto failing = service.holdRoute(toggle);
    // Hold and override work together on this route: the request waits as before, and its release
    // delivers the 500.
    service.overrideRoute(toggle, RouteOverride::answer(500, "{}"));
    clickOnPage(s, button);
    ASSERT_TRUE(waitUntil([&] { return failing->held(); }));
    // The title is on the list by now, so this tap shows it as removed until the answer fails and
    // brings the mark back.
    EXPECT_FALSE(button->inWatchlist());
    failing->release();
    ASSERT_TRUE(waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == kConnectionErrorText; }));
    EXPECT_TRUE(button->inWatchlist());
}

TEST_F(TitleDetailScreenTest, CommentHeadersKeepNamesBesideTheirPictures) {
    const QString longName = QStringLiteral("نام کاربری بسیار بلند ") + QString(QStringLiteral("طولانی ")).repeated(30);
    // Both comments are changed before the page opens, as it fetches them while loading: number 4
    // gets a name too long for its line, number 2 a spoiler badge.
    json& titles = service.data("catalogue/comments")["titles"];
    titles["1001"][4]["author"] = longName.toStdString();
    titles["1001"][2]["isSpoiler"] = true;  // "Sara K.": a Latin name with a badge
    Harness h(QSize(1400, 1000));
    TitleDetailScreen* s = open(h, 1001);
    auto* comments = s->findChild<TitleCommentsSection*>();
    ASSERT_NE(comments, nullptr);
    ASSERT_TRUE(waitUntil([&] { return comments->shownState() == "list"; }));
    ASSERT_GE(comments->items().size(), 5);
    for (const int i : {0, 2, 3, 4}) {
        TitleCommentItem* item = comments->items()[i];
        SCOPED_TRACE(item->comment().author.toStdString());
        auto* name = item->findChild<ElidedLabel*>(QStringLiteral("author"));
        auto* avatar = item->findChild<QWidget*>(QStringLiteral("avatar"));
        ASSERT_TRUE(name && avatar);
        // In view once the page has laid the comments out.
        ASSERT_TRUE(waitUntil([&] {
            // Scrolled anew on every try, because comments still being laid out above can push
            // this one away again. The wait ends when the whole picture lies inside the window.
            s->scrollArea()->ensureWidgetVisible(avatar, 0, 120);
            pumpEvents(10);
            const QRect at = windowRect(avatar);
            return at.top() >= 0 && at.bottom() < h.window->height();
        }));
        ASSERT_TRUE(waitForSettledWindow(h.window.get()));
        const QRect picture = windowRect(avatar);
        const QRect card = windowRect(item);
        // The drawn name ends beside its picture (right to left: just left of it), whatever its script.
        const auto [first, last] = inkColumns(name);
        ASSERT_GE(first, 0);
        // The name is drawn to the left of the picture, so its last inked column has to lie before
        // the picture's left edge, by 1 to 14 px.
        EXPECT_GT(picture.left() - last, 0);
        EXPECT_LE(picture.left() - last, 10 + 4);
        // Overlong text would run out on the left, so the first inked column must still lie inside
        // the card.
        EXPECT_GE(first, card.left());
        if (item->comment().isSpoiler) {
            auto* badge = item->findChild<QWidget*>(QStringLiteral("spoiler-badge"));
            ASSERT_NE(badge, nullptr);
            const QRect b = windowRect(badge);
            // At its own height, centred on the name's line, and right after the name.
            EXPECT_EQ(b.height(), badge->sizeHint().height());
            EXPECT_LE(std::abs(b.center().y() - windowRect(name).center().y()), 2);
            // The badge comes after the name, which in this direction means left of its first
            // inked column.
            EXPECT_LT(b.right(), first);
            EXPECT_LE(first - b.right(), 10 + 4);
        }
        if (i == 4) {
            // Only the long name may be shortened; the others must appear whole, so the label does
            // not cut names that would fit.
            EXPECT_TRUE(name->isElided());
            EXPECT_TRUE(name->text().endsWith(QStringLiteral("…")));
            EXPECT_GE(windowRect(name).left(), card.left());
        } else {
            EXPECT_FALSE(name->isElided());
        }
    }
    s->scrollArea()->ensureWidgetVisible(comments->items()[2], 0, 200);
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "comment_thread_latin_author");
}

// Whether `button` shows a light ring at its centre: light pixels near the middle, none at its ends.
bool showsRingInTheMiddle(QWidget* button) {
    const QImage img = button->grab().toImage();
    // A grabbed image has more pixels than the widget on a high-density screen, so positions are
    // converted by this factor. The lower bound of 1 avoids a division by zero.
    const double scale = img.width() / double(std::max(1, button->width()));
    // A square of 24 logical pixels around the centre. For a button of 120 by 40 at scale 2 it
    // starts at (96, 16) and measures 48 by 48.
    const QRect middle(int((button->width() / 2 - 12) * scale), int((button->height() / 2 - 12) * scale),
                       int(24 * scale), int(24 * scale));
    int light = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) light += qGray(img.pixel(x, y)) > 170;
    // Eight light pixels are enough, as the ring is thin and turning and covers little of the
    // square.
    return light >= 8;
}

// A sending button: disabled, without its text, its small ring centred in it and seen.
void expectBusyRing(QPushButton* send) {
    // A missing ring ends this helper but not the test that called it.
    auto* ring = send->findChild<ButtonBusyRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(send->text().isEmpty());
    EXPECT_TRUE(send->rect().contains(ring->geometry()));
    // The sum of both offsets, so one pixel off in each direction still passes; that leaves room
    // for rounding odd sizes.
    EXPECT_LE((ring->geometry().center() - send->rect().center()).manhattanLength(), 2);
    EXPECT_TRUE(showsRingInTheMiddle(send));
}

// Where the line's start sits: the text cursor moved to the line's beginning with the Home key.
int lineStartX(QPlainTextEdit* box) {
    // Moves the cursor as a side effect, so it is called after the typing. In a right-to-left line
    // the Home key leads to the right edge.
    QTest::keyClick(box, Qt::Key_Home);
    return box->cursorRect().center().x();
}

TEST_F(TitleDetailScreenTest, EverySendShowsItsRingAndPersianIsTypedRightToLeft) {
    loginWith("token-ring");
    Harness h(QSize(1400, 900));
    TitleDetailScreen* s = open(h, 1001);
    auto* comments = s->findChild<TitleCommentsSection*>();
    ASSERT_NE(comments, nullptr);
    ASSERT_TRUE(waitUntil([&] { return comments->shownState() == "list"; }));
    QPlainTextEdit* composer = comments->composer();
    s->scrollArea()->ensureWidgetVisible(comments->sendButton(), 0, 80);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QTest::mouseClick(composer->viewport(), Qt::LeftButton, {}, composer->viewport()->rect().center());
    typeInto(composer, QStringLiteral("نظر من"));
    // In a viewport 600 wide the line has to start beyond 570; typed left to right, it would start
    // near 0.
    EXPECT_GT(lineStartX(composer), composer->viewport()->width() - 30);

    const std::string submit = "/api/v2/api_submit_comment.php";
    // Held before the click, since the answer could otherwise arrive before the ring is looked at.
    auto held = service.holdRoute(submit);
    QPushButton* send = comments->sendButton();
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    ASSERT_TRUE(waitUntil([&] { return held->held(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    expectBusyRing(send);
    // Kept so that the same ring can be asked after the release, when it must be hidden and the
    // button's text back.
    auto* ring = send->findChild<ButtonBusyRing*>();
    savePicture(send, "comment_send_ring");
    held->release();
    ASSERT_TRUE(waitUntil([&] { return !comments->controller()->submitting(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(send->text().isEmpty());

    // The reply dialog: a round close button at the right of its first line, the ring while sending.
    clickOnPage(s, comments->items()[0]->replyButton());
    ReplyDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = h.window->findChild<ReplyDialog*>()) != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QAbstractButton* close = dialog->closeButton();
    const QRect c = windowRect(close);
    const QRect d = windowRect(dialog);
    EXPECT_EQ(c.width(), c.height());
    EXPECT_LE(d.right() - c.right(), 24);
    EXPECT_LE(c.top() - d.top(), 24);
    {
        // Round: its corners show the dialog's ground, its middle its own.
        const QPoint at = close->mapTo(dialog, QPoint());
        // The grab starts 4 px left of the button, so that a strip of the dialog's own ground is
        // in the same picture for comparison.
        const QImage img = dialog->grab(QRect(at - QPoint(4, 0), close->size() + QSize(4, 0))).toImage();
        const double scale = img.height() / double(close->height());
        // Column 1 lies in that strip, at half height, clear of the button.
        const QRgb ground = img.pixel(1, img.height() / 2);
        // Past the 4 px strip, x = 5 is one pixel into the button, at its upper left corner: a
        // square button would show its own colour there.
        EXPECT_EQ(img.pixel(int(5 * scale), int(1 * scale)), ground);
        // On the button's vertical middle line but only a quarter of the way down. For a button of
        // 32 px at scale 1 this is the pixel (20, 8).
        EXPECT_NE(img.pixel(int((4 + close->width() / 2) * scale), int(close->height() / 4 * scale)), ground);
    }
    QPlainTextEdit* box = dialog->textBox();
    // The box takes the focus by itself when the dialog opens; there is no click here, and the
    // keys typed next depend on it.
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }));
    typeInto(box, QStringLiteral("پاسخ من"));
    EXPECT_GT(lineStartX(box), box->viewport()->width() - 30);
    // A second hold on the same route, possible because the composer's was released above.
    auto heldReply = service.holdRoute(submit);
    QPushButton* replySend = dialog->sendButton();
    QTest::mouseClick(replySend, Qt::LeftButton, {}, replySend->rect().center());
    ASSERT_TRUE(waitUntil([&] { return heldReply->held(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    expectBusyRing(replySend);
    savePicture(h.window.get(), "reply_dialog_sending");
    heldReply->release();
    // An accepted reply closes the dialog, so `dialog` and its buttons are not used after this.
    ASSERT_TRUE(waitUntil([&] { return h.window->findChild<ReplyDialog*>() == nullptr; }));
}

// The colours across one row of what the backdrop shows the user, at a third of its height.
QSet<QRgb> backdropRowColours(DetailHeader* header) {
    const QImage shown = header->backdrop()->grab().toImage();
    // A set keeps each colour once, so a plain fill yields a single entry however wide the row is.
    // Every fourth column is enough to tell a fill from a picture.
    QSet<QRgb> colours;
    const int y = shown.height() / 3;
    for (int x = 0; x < shown.width(); x += 4) colours.insert(shown.pixel(x, y));
    return colours;
}

TEST_F(TitleDetailScreenTest, TheBackdropShowsItsPictureOnceItArrives) {
    loginWith("vip-token");
    // Held before the window exists, so the picture cannot arrive ahead of the first measurement.
    auto picture = service.holdRoute("/media/backdrops/backdrop06.jpg");
    Harness h(QSize(1400, 900));
    TitleDetailScreen* s = open(h, 3001);
    ASSERT_EQ(s->shownState(), "page");
    // The picture is fetched separately from the page's data, so a page in state "page" may not
    // have asked for it yet.
    ASSERT_TRUE(waitUntil([&] { return picture->held(); }, 10000));
    // Painted before the picture came: the fill under its shade, one colour across.
    EXPECT_EQ(backdropRowColours(s->header()).size(), 1);
    picture->release();
    auto* backdrop = qobject_cast<RemotePicture*>(s->header()->backdrop());
    ASSERT_NE(backdrop, nullptr);
    // The answer has to be received and decoded before the backdrop has its picture, and the
    // window must settle before the row is grabbed a second time.
    ASSERT_TRUE(waitUntil([&] { return backdrop->hasPicture(); }, 10000));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_GT(backdropRowColours(s->header()).size(), 8);
}

}  // namespace
