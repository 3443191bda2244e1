/*
 * Covers title comments from parsing to screen: the lenient model, the local like and dislike
 * state, the request bodies, the controller's flows and the widgets. A reaction is shown at once
 * from local state, sent to the service, and taken back if it is refused or there is no login. The
 * flows report through a result and a status, which the view turns into snackbar messages. The
 * service's request log shows what was sent and, just as important, what was not. Within a test
 * the order matters, since login state, route overrides and counted requests carry over from step
 * to step.
 */
#include "core/ApiException.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/comments/TitleComment.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/media/MediaApi.h"
#include "support/WaitsForAnswers.h"
#include "ui/foundation/Snackbar.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace catalogue;

using nlohmann::json;

namespace {

TEST(TitleCommentModelTest, LenientFieldsAndStrictSpoiler) {
    // Numbers may come as text, but the spoiler flag must be a real boolean and the action an
    // exact lower-case word, so "true" and "Like" count as unset. A null reply list is an empty
    // one.
    const TitleComment c = TitleComment::fromJson(json{{"id", "15"},
                                                       {"likes", 3},
                                                       {"dislikes", "2"},
                                                       {"isSpoiler", "true"},
                                                       {"user_action", "Like"},
                                                       {"replies", nullptr}});
    EXPECT_EQ(c.id, 15);
    EXPECT_EQ(c.likes, 3);
    EXPECT_EQ(c.dislikes, 2);
    EXPECT_FALSE(c.isSpoiler);
    EXPECT_FALSE(c.userAction.has_value());
    // The gender is absent from the JSON, so this is the model's default.
    EXPECT_EQ(c.gender, "male");
    EXPECT_TRUE(c.replies.isEmpty());
    // A JSON number with a fraction part gives 0, not a rounded value, and even 12.0 is refused.
    // Text is trimmed and may carry a plus sign, so " +4 " gives 4.
    EXPECT_EQ(TitleComment::fromJson(json{{"likes", 3.5}}).likes, 0);
    EXPECT_EQ(TitleComment::fromJson(json{{"likes", 12.0}}).likes, 0);
    EXPECT_EQ(TitleComment::fromJson(json{{"likes", " +4 "}}).likes, 4);
    EXPECT_EQ(TitleComment::fromJson(json::object()).id, 0);
    EXPECT_TRUE(TitleComment::fromJson(json{{"isSpoiler", true}}).isSpoiler);
    EXPECT_FALSE(TitleComment::fromJson(json{{"isSpoiler", 1}}).isSpoiler);
    EXPECT_EQ(TitleComment::fromJson(json{{"user_action", "dislike"}}).userAction, QString("dislike"));
    const TitleComment withReplies = TitleComment::fromJson(
        json{{"replies", json::array({json{{"id", 2}, {"avatar", "x"}, {"gender", "female"}, {"text", 5}}})}});
    ASSERT_EQ(withReplies.replies.size(), 1);
    // The reply's text was the number 5 and is turned into a string.
    EXPECT_EQ(withReplies.replies[0].text, "5");
    // Leniency ends at the shape of a reply: an entry that is not an object fails the whole
    // comment.
    EXPECT_THROW(TitleComment::fromJson(json{{"replies", json::array({1})}}), ApiException);

    // Without an avatar address, only the exact word "male" gives the man's picture; an empty or
    // upper-case gender gives the woman's. A comment with no gender field still gets the man's,
    // because parsing has already filled in "male".
    EXPECT_EQ(commentAvatarAsset("", "female"), "assets/images/profilewoman.png");
    EXPECT_EQ(commentAvatarAsset("", ""), "assets/images/profilewoman.png");
    EXPECT_EQ(commentAvatarAsset("", "MALE"), "assets/images/profilewoman.png");
    EXPECT_EQ(commentAvatarAsset("", "male"), "assets/images/profileman.png");
    EXPECT_EQ(commentAvatarAsset("http://x/a.jpg", "male"), "http://x/a.jpg");
}

TEST(LocalReactionsTest, TransitionsNeverBelowZero) {
    // Each case holds the server's counts and the user's stored action, the taps made on top of
    // them, and the state that should then be shown.
    struct Case {
        qint64 likes, dislikes;
        std::optional<QString> action;
        QStringList taps;
        bool liked, disliked;
        qint64 shownLikes, shownDislikes;
    } cases[] = {
        {4, 0, QString("like"), {"like"}, false, false, 3, 0},
        {4, 0, QString("like"), {"like", "like"}, true, false, 4, 0},
        {2, 1, QString("dislike"), {"like"}, true, false, 3, 0},
        {0, 0, QString("like"), {"like"}, false, false, 0, 0},
        {0, 0, QString("dislike"), {"dislike"}, false, false, 0, 0},
        {1, 0, std::nullopt, {"dislike", "like"}, true, false, 2, 0},
        {0, 0, std::nullopt, {"dislike"}, false, true, 0, 1},
    };
    for (const auto& c : cases) {
        LocalReactions r;
        // Each tap passes the server's unchanged counts; the effect of earlier taps is kept in `r`
        // under the id. With 1 like and no action, a dislike gives 1 and 1, then a like moves the
        // vote over and gives 2 and 0. Withdrawing a like from a count of 0 stays at 0 instead of
        // going to -1.
        for (const QString& kind : c.taps) r.apply(7, c.likes, c.dislikes, kind, c.action);
        const ReactionView v = r.shown(7, c.likes, c.dislikes, c.action);
        const std::string what = c.taps.join(',').toStdString();
        EXPECT_EQ(v.liked, c.liked) << what;
        EXPECT_EQ(v.disliked, c.disliked) << what;
        EXPECT_EQ(v.likes, c.shownLikes) << what;
        EXPECT_EQ(v.dislikes, c.shownDislikes) << what;
        // Forgetting the local state brings the server's own counts back, which is how a refused
        // reaction can be undone.
        r.clear(7);
        EXPECT_EQ(r.shown(7, c.likes, c.dislikes, c.action).likes, c.likes);
    }
}

class TitleCommentsTest : public CatalogueTest {
protected:
    // Loading starts in the constructor, so the flag must be up before any event has run. The
    // controller is handed over after its first fetch has ended, whether that succeeded or failed.
    std::unique_ptr<TitleCommentsController> controller(qint64 id) {
        auto c = std::make_unique<TitleCommentsController>(id, appMedia(), appAccount(), appWatchlist());
        EXPECT_TRUE(c->loading());
        EXPECT_TRUE(waitUntil([&] { return !c->loading(); }));
        return c;
    }
    CommentFlowResult run(QFuture<CommentFlowResult> f) { return await(f); }
};

TEST_F(TitleCommentsTest, RequestsAndTheirBodies) {
    MediaApi api(client.get());
    const auto comments = await(api.fetchTitleComments(1001));
    EXPECT_EQ(comments.size(), 12);
    EXPECT_EQ(service.requestsTo("/api/v2/api_comments.php").back().queryValue("id"), "1001");
    service.overrideRoute("/api/v2/api_comments.php", RouteOverride{200, R"({"status":"success"})"});
    // A success without a data field means no comments. The fail status below is an error even
    // though it carries a valid empty list.
    EXPECT_TRUE(await(api.fetchTitleComments(1)).isEmpty());
    service.overrideRoute("/api/v2/api_comments.php", RouteOverride{200, R"({"status":"fail","data":[]})"});
    EXPECT_EQ(failureOf<ApiException>(api.fetchTitleComments(1))->message(), "Comments request failed");
    service.clearOverrides();

    loginWith("token-c");
    EXPECT_TRUE(await(api.postComment(1001, false, std::nullopt, "سلام")));
    auto top = service.requestsTo("/api/v2/api_submit_comment.php").back();
    // Compares the start alone, because the multipart boundary follows the type.
    EXPECT_EQ(top.contentType.rfind("multipart/form-data", 0), 0u);
    // The whole map is compared, so this also proves that a top-level comment sends no parent_id.
    EXPECT_EQ(top.form,
              (std::map<std::string, std::string>{{"content_id", "1001"}, {"text", "سلام"}, {"is_spoiler", "false"}}));
    EXPECT_TRUE(await(api.postComment(1001, true, 40, "پاسخ")));
    auto reply = service.requestsTo("/api/v2/api_submit_comment.php").back();
    EXPECT_EQ(reply.form.at("parent_id"), "40");
    EXPECT_EQ(reply.form.at("is_spoiler"), "true");
    EXPECT_TRUE(await(api.postCommentReaction(9001, "dislike")));
    auto like = service.requestsTo("/api/v2/api_comment_like.php").back();
    EXPECT_EQ(like.form, (std::map<std::string, std::string>{{"comment_id", "9001"}, {"type", "dislike"}}));
}

TEST_F(TitleCommentsTest, ControllerFlows) {
    auto c = controller(1001);
    EXPECT_EQ(c->comments().size(), 12);
    // Only spaces: nothing, not even a login request.
    EXPECT_FALSE(run(c->submitTitleComment("   ", false)).accepted);
    // Blank text is rejected before the login check, so the status does not move to needsLogin.
    EXPECT_EQ(c->status(), DetailActionStatus::idle);
    const auto out = run(c->submitTitleComment("نظر", false));
    EXPECT_EQ(out.status, DetailActionStatus::needsLogin);
    EXPECT_EQ(c->status(), DetailActionStatus::needsLogin);
    EXPECT_EQ(run(c->sendCommentReaction(9001, "like")).status, DetailActionStatus::needsLogin);
    EXPECT_EQ(run(c->rateFromComments(6)).status, DetailActionStatus::needsLogin);
    // All three flows stopped at the login check, before any request went out.
    EXPECT_TRUE(service.requestsTo("/api/v2/api_submit_comment.php").empty());
    EXPECT_TRUE(service.requestsTo("/api/v2/api_comment_like.php").empty());
    EXPECT_TRUE(service.requestsTo("/api/v2/api_rate.php").empty());

    loginWith("token-c");
    // The stale needsLogin of earlier flows never decides for this one.
    const auto sent = run(c->submitTitleComment("  یک نظر  ", true));
    EXPECT_TRUE(sent.accepted);
    EXPECT_EQ(sent.status, DetailActionStatus::idle);
    // The text is trimmed before it is sent.
    EXPECT_EQ(service.requestsTo("/api/v2/api_submit_comment.php").back().form.at("text"), "یک نظر");
    EXPECT_EQ(c->comments().size(), 12);  // not inserted, not reloaded
    // The one request is the fetch made when the controller was built.
    EXPECT_EQ(service.requestsTo("/api/v2/api_comments.php").size(), 1u);
    // A refusal inside a 200 answer and a plain 500 both end as a failed send, and neither may
    // leave the controller submitting.
    service.overrideRoute("/api/v2/api_submit_comment.php", RouteOverride{200, R"({"status":"error"})"});
    EXPECT_EQ(run(c->submitTitleComment("x", false)).status, DetailActionStatus::error);
    EXPECT_EQ(c->status(), DetailActionStatus::error);
    service.overrideRoute("/api/v2/api_submit_comment.php", RouteOverride{500, "{}"});
    EXPECT_FALSE(run(c->submitTitleComment("x", false)).accepted);
    // Two sends have failed by now, yet one log line is expected.
    EXPECT_EQ(logLines.filter("Submit comment error: ").size(), 1);
    EXPECT_FALSE(c->submitting());
    EXPECT_TRUE(run(c->rateFromComments(7)).accepted);
    // Unlike comments and reactions, which the service reads as form fields, the rating is checked
    // as a raw url-encoded body.
    EXPECT_EQ(service.requestsTo("/api/v2/api_rate.php").back().body, "content_id=1001&rating=7");

    service.overrideRoute("/api/v2/api_comments.php", RouteOverride{200, R"({"status":"success","data":[1]})"});
    // A new controller is needed because the fetch belongs to construction. The entry 1 is not an
    // object, so parsing throws, and the controller turns that into its error state and one log
    // line.
    auto broken = controller(1001);
    EXPECT_TRUE(broken->error());
    EXPECT_EQ(logLines.filter("Error fetching comments: ").size(), 1);
}

// Puts the comments section in a scroll area inside a real window, right to left, so that taps,
// snackbars and dialogs work as on the page.
class CommentsViewTest : public TitleCommentsTest {
protected:
    void SetUp() override {
        TitleCommentsTest::SetUp();
        window = std::make_unique<QWidget>();
        window->setLayoutDirection(Qt::RightToLeft);
        window->resize(760, 1100);
        window->setStyleSheet("background:#151515;");
        auto* col = new QVBoxLayout(window.get());
        scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        col->addWidget(scroll);
    }
    void TearDown() override {
        // The widgets go first, and events run once, while the services they use still exist; the
        // base TearDown comes after that.
        window.reset();
        pumpEvents(1);
        TitleCommentsTest::TearDown();
    }
    // The scroll area takes ownership of the section, and setting another would delete this one.
    // It returns when the section has left its loading state and the window is quiet, so tests can
    // read the items directly.
    TitleCommentsSection* section(qint64 id) {
        auto* s = new TitleCommentsSection(id, appTitlePage());
        scroll->setWidget(s);
        window->show();
        EXPECT_TRUE(waitUntil([&] { return s->shownState() != "loading"; }));
        EXPECT_TRUE(waitForQuietWindow(window.get()));
        return s;
    }
    QString snack() { return SnackbarHost::of(window.get())->currentText(); }
    // Drops the snackbars shown and queued, so the next one shows at once.
    void clearSnacks() {
        SnackbarHost* host = SnackbarHost::of(window.get());
        while (host->currentSnack()) host->hideCurrent();
    }
    // A null button fails the test but leaves only this helper; the calling test goes on.
    void tapButton(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        b->click();
        QCoreApplication::sendPostedEvents();  // a tap's work runs once its click has returned
    }
    std::unique_ptr<QWidget> window;
    QScrollArea* scroll = nullptr;
};

TEST_F(CommentsViewTest, PagesOfFiveSpoilersAndReactions) {
    TitleCommentsSection* s = section(1001);
    ASSERT_EQ(s->shownState(), "list");
    // Twelve comments are shown as 5, then 10, then 12. The button disappears with the last page,
    // as nothing is left to show.
    EXPECT_EQ(s->items().size(), 5);
    ASSERT_NE(s->moreButton(), nullptr);
    tapButton(s->moreButton());
    ASSERT_TRUE(waitUntil([&] { return s->items().size() == 10; }));
    tapButton(s->moreButton());
    ASSERT_TRUE(waitUntil([&] { return s->items().size() == 12; }));
    EXPECT_EQ(s->moreButton(), nullptr);

    TitleCommentItem* first = s->items()[0];
    EXPECT_EQ(first->avatarAddress(), "assets/images/profilewoman.png");
    EXPECT_EQ(s->items()[2]->avatarAddress().right(12), "person02.jpg");
    // The spoiler reply of a plain comment: only the reply is veiled.
    EXPECT_EQ(first->veil(), nullptr);
    // Without an argument the veil is the comment's own; with an index it is that of one of its
    // replies.
    ASSERT_NE(first->veil(1), nullptr);
    TitleCommentItem* spoiler = s->items()[3];
    ASSERT_NE(spoiler->veil(), nullptr);
    QTest::mouseClick(spoiler->veil(), Qt::LeftButton);
    // Lifting the veil removes it, so the accessor returns null from then on.
    ASSERT_TRUE(waitUntil([&] { return spoiler->veil() == nullptr; }));
    EXPECT_TRUE(spoiler->revealed());

    // Logged out: the like shows at once, then returns with the login message.
    EXPECT_EQ(first->shownReaction().likes, 14);
    EXPECT_TRUE(first->shownReaction().liked);
    tapButton(first->likeButton());
    // The message marks the end of the flow. Checking the count before it could catch the passing
    // 13 instead of the restored 14.
    ASSERT_TRUE(waitUntil([&] { return snack() == commenttexts::kLikeNeedsLogin; }));
    EXPECT_EQ(first->shownReaction().likes, 14);
    EXPECT_TRUE(first->shownReaction().liked);
    EXPECT_TRUE(service.requestsTo("/api/v2/api_comment_like.php").empty());

    loginWith("token-v");
    tapButton(first->likeButton());  // withdraw
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_comment_like.php").size() == 1; }));
    // The answer has to be handled first, otherwise the check would pass on the local state alone
    // and miss a success that wrongly undid it.
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(first->shownReaction().likes, 13);
    EXPECT_FALSE(first->shownReaction().liked);
    tapButton(first->dislikeButton());  // switch
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_comment_like.php").size() == 2; }));
    ASSERT_TRUE(waitForAnswersHandled());
    // The like was already withdrawn, so this adds a dislike, from 1 to 2, and removes no like.
    EXPECT_TRUE(first->shownReaction().disliked);
    EXPECT_EQ(first->shownReaction().dislikes, 2);

    // A refused reaction is taken back.
    service.overrideRoute("/api/v2/api_comment_like.php", RouteOverride{200, R"({"status":"error"})"});
    // Holding the answer keeps the time between tap and refusal open, so the early count can be
    // seen: 3 becomes 4 at once, stays 4 while the request waits, and returns to 3 after the
    // release.
    auto refusal = service.holdRoute("/api/v2/api_comment_like.php");
    TitleCommentItem* second = s->items()[1];
    tapButton(second->likeButton());
    EXPECT_EQ(second->shownReaction().likes, 4);
    ASSERT_TRUE(waitUntil([&] { return refusal->held(); }, 10000));
    EXPECT_EQ(second->shownReaction().likes, 4);
    EXPECT_TRUE(second->shownReaction().liked);
    refusal->release();
    ASSERT_TRUE(waitUntil([&] { return second->shownReaction().likes == 3; }, 10000));
    EXPECT_FALSE(second->shownReaction().liked);
    savePicture(window.get(), "title_comments");
}

TEST_F(CommentsViewTest, ComposerAndReplyDialog) {
    TitleCommentsSection* s = section(1001);
    tapButton(s->sendButton());
    // Read without waiting, since an empty composer is answered within the tap and no request is
    // involved.
    EXPECT_EQ(snack(), commenttexts::kEmptyComposer);
    clearSnacks();
    s->composer()->setPlainText("نظر من");
    tapButton(s->sendButton());
    ASSERT_TRUE(waitUntil([&] { return snack() == commenttexts::kCommentNeedsLogin; }));
    // The text survives a missing login, so the user can log in and send it again.
    EXPECT_EQ(s->composer()->toPlainText(), "نظر من");
    clearSnacks();

    // A refused send keeps the text and says so.
    loginWith("token-r");
    service.overrideRoute("/api/v2/api_submit_comment.php", RouteOverride{200, R"({"status":"error"})"});
    tapButton(s->sendButton());
    ASSERT_TRUE(waitUntil([&] { return snack() == commenttexts::kCommentFailed; }));
    EXPECT_EQ(s->composer()->toPlainText(), "نظر من");
    // Enabled again after the failure; the retry below uses the same button and the same text.
    EXPECT_TRUE(s->sendButton()->isEnabled());
    clearSnacks();
    service.clearOverrides();

    s->setMarkSpoiler(true);
    tapButton(s->sendButton());
    ASSERT_TRUE(waitUntil([&] { return snack() == commenttexts::kCommentSent; }));
    // Only an accepted send empties the composer and resets the spoiler mark. The request still
    // carries true, because the mark was read before it was reset.
    EXPECT_TRUE(s->composer()->toPlainText().isEmpty());
    clearSnacks();
    EXPECT_FALSE(s->markSpoiler());
    EXPECT_EQ(service.requestsTo("/api/v2/api_submit_comment.php").back().form.at("is_spoiler"), "true");

    // Replying to a reply goes under its top comment and names the reply's author.
    TitleCommentItem* first = s->items()[0];
    tapButton(first->replyButton(0));
    ReplyDialog* dialog = nullptr;
    // The dialog appears some time after the tap, so the condition searches the window again on
    // each try and keeps what it finds.
    ASSERT_TRUE(waitUntil([&] { return (dialog = window->findChild<ReplyDialog*>()) != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    dialog->textBox()->setPlainText("پاسخ من");
    savePicture(window.get(), "title_comments_reply_dialog");
    service.overrideRoute("/api/v2/api_submit_comment.php", RouteOverride{200, R"({"status":"error"})"});
    tapButton(dialog->sendButton());
    ASSERT_TRUE(waitUntil([&] { return snack() == commenttexts::kReplyFailed; }));
    // The dialog must leave its sending state after a refusal, or the second send below could not
    // start.
    EXPECT_FALSE(dialog->sending());
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    EXPECT_NE(window->findChild<ReplyDialog*>(), nullptr);  // stays open with its text
    EXPECT_EQ(dialog->textBox()->toPlainText(), "پاسخ من");
    clearSnacks();
    service.clearOverrides();
    // Sent again without retyping, which shows that the kept text is what goes out.
    tapButton(dialog->sendButton());
    // The dialog has left the window once this holds, so its pointer must not be used below.
    ASSERT_TRUE(waitUntil([&] { return window->findChild<ReplyDialog*>() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return snack() == commenttexts::kReplySent; }));
    const auto sent = service.requestsTo("/api/v2/api_submit_comment.php").back();
    EXPECT_EQ(sent.form.at("parent_id"), "9001");
    EXPECT_EQ(sent.form.at("text"), "پاسخ من");
}

TEST_F(CommentsViewTest, CommentsWithoutIdsKeepApart) {
    // With a login in place, a missing session cannot be the reason the buttons are off.
    loginWith("token-n");
    TitleCommentsSection* s = section(2001);
    ASSERT_EQ(s->items().size(), 3);
    TitleCommentItem* a = s->items()[0];
    TitleCommentItem* b = s->items()[1];
    // Parsing gives a missing id the value 0, so keying reactions by id would make such comments
    // share one state. Each gets its own negative key instead, which cannot meet a positive server
    // id.
    EXPECT_NE(a->reactionKey(), b->reactionKey());
    EXPECT_LT(a->reactionKey(), 0);
    // Nothing names an id-less comment to the server: no reaction, no reply.
    EXPECT_FALSE(a->likeButton()->isEnabled());
    EXPECT_EQ(a->shownReaction().likes, 1);
    EXPECT_EQ(b->shownReaction().likes, 0);
    EXPECT_FALSE(a->replyButton()->isVisible());
    TitleCommentItem* c = s->items()[2];
    // A reply has a key of its own too, apart from those of the top comments.
    EXPECT_NE(c->reactionKey(0), a->reactionKey());
    EXPECT_EQ(b->avatarAddress(), "assets/images/profilewoman.png");  // "MALE" is not "male"
}

}  // namespace
