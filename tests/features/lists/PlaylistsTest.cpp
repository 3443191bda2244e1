/*
 * Checks playlists from the JSON models through the service calls to the controllers behind the
 * pages. The controllers run against the local service with its sample data; overridden routes
 * supply odd or failing answers, and held routes keep a request running while the test taps again.
 * Most controllers load on construction, so a test waits for loading to end before it reads lists
 * or pages. Counts such as seven own playlists or six followed ones come from the sample data and
 * must change with it. Failures are checked by the state left behind and by the logged text.
 */
#include "features/lists/ListsTestFixture.h"

#include "core/ApiException.h"
#include "core/MediaSort.h"
#include "features/lists/playlists/AddToPlaylistController.h"
#include "features/lists/playlists/FollowedPlaylistsController.h"
#include "features/lists/playlists/MyPlaylistsController.h"
#include "features/lists/playlists/PlaylistDetailController.h"
#include "features/lists/playlists/PlaylistTexts.h"
#include "features/lists/playlists/PublicPlaylistController.h"
#include "features/lists/playlists/TitleListsController.h"
#include "features/lists/watchlist/FilterAndSortCards.h"

#include <QPromise>

using namespace lists;

using nlohmann::json;

namespace {

// The request log and the route overrides are keyed by std::string, the path constants are
// QString. Different actions share the kOwn path and are told apart by the query's action value.
const std::string kOwn = kPlaylistsPath.toStdString();
const std::string kFeed = kPlaylistsFeedPath.toStdString();

TEST(PlaylistModelsTest, LooseAndStrictReadings) {
    // orZero is what the own and followed models read, loose what the public model reads. They
    // part on floating-point numbers: 7.0 gives 0 in the first and 7 in the second, and 12.9 is
    // cut to 12, not rounded up. A string of digits is accepted by both, while null and "x" give 0
    // in both.
    const struct {
        json id;
        qint64 orZero;
        qint64 loose;
    } ids[] = {{7, 7, 7}, {7.0, 0, 7}, {"12", 12, 12}, {12.9, 0, 12}, {nullptr, 0, 0}, {"x", 0, 0}};
    for (const auto& k : ids) {
        EXPECT_EQ(UserPlaylist::fromJson(json{{"id", k.id}}).id, k.orZero) << k.id.dump();
        EXPECT_EQ(FollowedPlaylistSummary::fromJson(json{{"playlist_id", k.id}}).playlistId, k.orZero) << k.id.dump();
        EXPECT_EQ(PublicPlaylistSummary::fromJson(json{{"playlist_id", k.id}}).playlistId, k.loose) << k.id.dump();
        EXPECT_EQ(PublicPlaylistSummary::fromJson(json{{"followers_count", k.id}}).followersCount, k.loose);
    }
    // Only true and a number equal to 1 set a flag. The strings "1" and "true" do not, nor does
    // another number such as 2.
    const struct {
        json value;
        bool flag;
    } flags[] = {{true, true},    {1, true},  {1.0, true},    {"1", false},
                 {"true", false}, {2, false}, {false, false}, {nullptr, false}};
    for (const auto& k : flags) {
        EXPECT_EQ(PublicPlaylistSummary::fromJson(json{{"is_followed", k.value}}).isFollowed, k.flag) << k.value.dump();
        EXPECT_EQ(PublicPlaylistSummary::fromJson(json{{"is_mine", k.value}}).isMine, k.flag) << k.value.dump();
    }
    // Absent fields fall back to empty values, but items of the wrong shape throw: a string in
    // place of the list, or a list entry that is not an object.
    const UserPlaylist empty = UserPlaylist::fromJson(json::object());
    EXPECT_EQ(empty.name, "");
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_THROW(UserPlaylist::fromJson(json{{"items", "x"}}), ApiException);
    EXPECT_THROW(UserPlaylist::fromJson(json{{"items", json::array({1})}}), ApiException);
    const PublicPlaylistSummary s = PublicPlaylistSummary::fromJson(
        json{{"playlist_id", 4}, {"playlist_name", "ل"}, {"followers_count", 3}, {"is_followed", false}});
    // Only the count and the flag are replaced in the copy; the name must come through unchanged.
    const PublicPlaylistSummary t = s.withFollowState(9, true);
    EXPECT_EQ(t.followersCount, 9);
    EXPECT_TRUE(t.isFollowed);
    EXPECT_EQ(t.playlistName, "ل");
    EXPECT_FALSE(s.isFollowed);  // the original is unchanged

    // Cards go out to JSON and back again, so a field that one direction drops or renames shows up
    // here.
    QList<MediaCard> cards = {
        mediaCardFromJson(json{{"id", 5}, {"title", "الف"}, {"genres", {"درام"}}, {"rating", "7.1"}})};
    const QList<MediaCard> back = playlistCardsFromJson(playlistCardsToJson(cards));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].id, 5);
    EXPECT_EQ(back[0].genres, QStringList{"درام"});
    EXPECT_EQ(back[0].rating, "7.1");
}

class PlaylistApiTest : public ListsServiceTest {};

TEST_F(PlaylistApiTest, EnvelopesFieldsAndFailures) {
    loginWith(sample::kVipToken);
    const QList<UserPlaylist> own = await(playlists->fetchUserPlaylists());
    ASSERT_EQ(own.size(), 7);
    EXPECT_EQ(own[0].id, 31);
    EXPECT_EQ(own[4].items.size(), 0);
    // Index 0 is the first request to this path, so the assertion covers the fetch above and not a
    // later one.
    EXPECT_EQ(service.requestsTo(kOwn)[0].queryValue("action"), "get_all");

    // A success without data is an empty list, while a status of error fails even though the HTTP
    // code is 200.
    service.overrideRoute(kOwn, RouteOverride{200, std::string(R"({"status":"success"})")});
    EXPECT_TRUE(await(playlists->fetchUserPlaylists()).isEmpty());
    service.overrideRoute(kOwn, RouteOverride{200, std::string(R"({"status":"error","message":"نه"})")});
    auto failure = failureOf<ApiException>(playlists->fetchUserPlaylists());
    ASSERT_TRUE(failure);
    // The exception's text is built from the request, not from the answer's own message field. The
    // create call below carries its action in that text, the plain read does not.
    EXPECT_EQ(failure->message(), "Request to /api/v2/api_playlists.php failed");
    failure = failureOf<ApiException>(playlists->createPlaylistRequest("x"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "Request to /api/v2/api_playlists.php?action=create failed");
    // An empty body fails too, even for a deletion, which has no data to return.
    service.overrideRoute(kOwn, RouteOverride{200, std::string()});
    EXPECT_TRUE(failed(playlists->deletePlaylistRequest(35)));
    service.overrideRoute(kOwn, RouteOverride{200, std::string(R"({"status":"success","data":{"id":1}})")});
    EXPECT_TRUE(failed(playlists->fetchUserPlaylists()));  // data that is not a list
    service.clearOverrides();

    // Clearing the log first makes index 0 below the add request.
    service.clearRequests();
    settle(playlists->addPlaylistItemRequest(1004, 35));
    const auto add = service.requestsTo(kOwn).at(0);
    EXPECT_EQ(add.method, "POST");
    // The action travels in the query, while both ids travel as text in a multipart form. The
    // first argument is the title and the second the playlist, so swapping them would still
    // compile.
    EXPECT_EQ(add.queryValue("action"), "add_item");
    EXPECT_EQ(add.form.at("playlist_id"), "35");
    EXPECT_EQ(add.form.at("content_id"), "1004");
    EXPECT_NE(add.contentType.find("multipart/form-data"), std::string::npos);

    EXPECT_EQ(await(playlists->toggleFollowRequest(47)), "followed");
    // The form has a single field, and the client sends no wanted state: the answer tells which
    // way the toggle went.
    EXPECT_EQ(service.requestsTo(kFeed).back().form.size(), 1u);
    // At this level a success without a state gives an empty string rather than a failure.
    // TitleListsController turns the same answer into an error, as TitleListsFollowCounts checks.
    service.overrideRoute(kFeed, RouteOverride{200, std::string(R"({"status":"success"})")});
    EXPECT_EQ(await(playlists->toggleFollowRequest(47)), "");
    service.clearOverrides();

    // An id that reads as 0 names no playlist: nothing is sent.
    service.clearRequests();
    EXPECT_TRUE(failed(playlists->addPlaylistItemRequest(1004, 0)));
    EXPECT_TRUE(failed(playlists->removePlaylistItemRequest(1004, 0)));
    EXPECT_TRUE(failed(playlists->deletePlaylistRequest(0)));
    EXPECT_TRUE(failed(playlists->fetchPublicPlaylistItems(0)));
    EXPECT_TRUE(failed(playlists->toggleFollowRequest(0)));
    // The log was cleared just before the five calls, so an empty log proves that none of them
    // reached the network.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(PlaylistApiTest, FeedReadsTheThreeKinds) {
    loginWith(sample::kVipToken);
    const auto followed = await(playlists->fetchFollowedPlaylists());
    ASSERT_EQ(followed.size(), 6);
    EXPECT_EQ(followed[0].creatorGender, "female");
    EXPECT_FALSE(followed[0].itemsPreview.isEmpty());
    // The three entries are one own list, one followed list and one neither owned nor followed
    // with no followers. TitleListsFollowCounts relies on this order.
    const auto forTitle = await(playlists->fetchTitlePlaylists(1004));
    ASSERT_EQ(forTitle.size(), 3);
    EXPECT_TRUE(forTitle[0].isMine);
    EXPECT_TRUE(forTitle[1].isFollowed);
    EXPECT_EQ(forTitle[2].followersCount, 0);
    EXPECT_EQ(await(playlists->fetchPublicPlaylistItems(50)).size(), 25);
}

// ---- detail and add pages

class PlaylistDetailTest : public ListsServiceTest {};

TEST_F(PlaylistDetailTest, RemoveAndDeleteWithTheirFailures) {
    loginWith(sample::kVipToken);
    QList<UserPlaylist> own = await(playlists->fetchUserPlaylists());
    QList<MediaCard> items = own[0].items;
    // With n titles in the playlist, the page now holds n + 1. Removing 1004 takes both copies and
    // leaves n - 1, the same number the service holds after its own single removal.
    items.append(items[0]);  // the same title twice
    int deleted = 0;
    // The callback counts completed deletions, and the second controller below shares the counter.
    PlaylistDetailController c(31, items, [&] { ++deleted; }, {playlists.get()});
    c.toggleEditMode();
    EXPECT_TRUE(c.editing());
    settle(c.removeFromPlaylist(1004));
    EXPECT_EQ(c.items().size(), items.size() - 2);
    EXPECT_TRUE(c.editing());  // a removal does not end edit mode
    EXPECT_EQ(await(playlists->fetchUserPlaylists())[0].items.size(), own[0].items.size() - 1);

    // With the service refusing, the page must keep its titles and the deletion callback must not
    // run; the log is the only trace of either failure.
    service.overrideRoute(kOwn, RouteOverride{200, std::string(R"({"status":"error"})")});
    settle(c.removeFromPlaylist(2002));
    EXPECT_EQ(c.items().size(), items.size() - 2);
    EXPECT_TRUE(logMentions("Error removing movie: "));
    settle(c.deletePlaylist());
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(logMentions("Error deleting playlist: "));
    service.clearOverrides();
    settle(c.deletePlaylist());
    EXPECT_EQ(deleted, 1);
    // Six are left of the seven, so the deletion took effect in the service and not just on the
    // page.
    EXPECT_EQ(await(playlists->fetchUserPlaylists()).size(), 6);

    // A page for an id that reads as 0 sends nothing.
    service.clearRequests();
    PlaylistDetailController none(0, items, [&] { ++deleted; }, {playlists.get()});
    settle(none.removeFromPlaylist(1004));
    settle(none.deletePlaylist());
    EXPECT_TRUE(service.requests().empty());
    // Still 1 from the earlier deletion: a page without a valid id does not report itself as
    // deleted either.
    EXPECT_EQ(deleted, 1);
}

TEST_F(PlaylistDetailTest, AddSearchDropsStaleAnswers) {
    loginWith(sample::kVipToken);
    // Each search gets its own promise, kept in call order, so the test decides when and in which
    // order the answers arrive.
    QList<std::shared_ptr<QPromise<QList<MediaCard>>>> pending;
    QStringList queries;
    AddToPlaylistController::Search search = [&](const QString& q) {
        queries << q;
        auto p = std::make_shared<QPromise<QList<MediaCard>>>();
        // The promise is started but left unfinished, so the controller sees a search that is
        // still running.
        p->start();
        pending << p;
        return p->future();
    };
    QStringList messages;
    AddToPlaylistController c(35, [&](const QString& m) { messages << m; }, {playlists.get(), search});
    EXPECT_FALSE(c.hasSearched());
    // A query of blanks alone never reaches the search function and does not count as having
    // searched.
    settle(c.searchTitlesForPlaylist("   "));
    EXPECT_FALSE(c.hasSearched());
    EXPECT_FALSE(c.searching());
    EXPECT_TRUE(queries.isEmpty());

    MediaCard a, b;
    a.id = 1;
    b.id = 2;
    // Both searches are running before either is answered. The second is then answered first,
    // which is the order that would let old results overwrite new ones.
    const QFuture<void> first = c.searchTitlesForPlaylist(" old");
    const QFuture<void> second = c.searchTitlesForPlaylist("new ");
    EXPECT_EQ(queries, (QStringList{" old", "new "}));  // sent as typed
    pending[1]->addResult(QList<MediaCard>{b});
    pending[1]->finish();
    settle(second);
    pending[0]->addResult(QList<MediaCard>{a});
    pending[0]->finish();
    settle(first);
    ASSERT_EQ(c.results().size(), 1);
    EXPECT_EQ(c.results()[0].id, 2);  // the older answer arrived last and was dropped
    // The dropped answer must not leave the searching flag set either.
    EXPECT_FALSE(c.searching());

    const QFuture<void> failing = c.searchTitlesForPlaylist("x");
    pending[2]->setException(ApiException("Empty response"));
    // setException only stores the error; the promise must still be finished for the waiting
    // future to complete.
    pending[2]->finish();
    settle(failing);
    EXPECT_TRUE(c.searchError());
    EXPECT_EQ(c.results().size(), 1);  // kept behind the error
    EXPECT_TRUE(logMentions("Search error: "));

    settle(c.addToPlaylist(1001));
    settle(c.addToPlaylist(1001));  // the server refuses the second
    // Both adds were sent, so the controller does not filter out a repeat itself. The single
    // message belongs to the first, and the refused one is only logged.
    EXPECT_EQ(requestsWithAction(kPlaylistsPath, "add_item"), 2u);
    EXPECT_EQ(messages, QStringList{playlisttexts::kAdded});
    EXPECT_TRUE(logMentions("Add to playlist error: "));
}

// ---- followed, public and the title's lists

class PlaylistFeedTest : public ListsServiceTest {};

TEST_F(PlaylistFeedTest, FollowedPagesAndUnfollow) {
    loginWith(sample::kVipToken);
    QStringList messages;
    FollowedPlaylistsController c([&](const QString& m) { messages << m; }, {playlists.get(), {}});
    EXPECT_TRUE(c.loading());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.followed().size(), 6);
    // Six lists at five to a page make two pages, with one card on the second.
    EXPECT_EQ(c.totalPages(), 2);
    EXPECT_EQ(c.followedPageItems().size(), 5);
    c.goToListPage(2);
    ASSERT_EQ(c.followedPageItems().size(), 1);
    const qint64 last = c.followedPageItems()[0].playlistId;

    // Unfollowing the only card of page 2 goes back to page 1 rather than an empty page.
    settle(c.unfollowPlaylist(last));
    EXPECT_EQ(c.followed().size(), 5);
    EXPECT_EQ(c.page(), 1);
    EXPECT_EQ(c.totalPages(), 1);
    EXPECT_EQ(c.followedPageItems().size(), 5);
    EXPECT_EQ(messages, QStringList{playlisttexts::kUnfollowed});

    // An answer other than "unfollowed" changes nothing and says nothing.
    service.overrideRoute(kFeed, RouteOverride{200, std::string(R"({"status":"success","state":"followed"})")});
    // The service is asked and answers, but with the wrong state for an unfollow, so the card
    // stays.
    settle(c.unfollowPlaylist(c.followed()[0].playlistId));
    EXPECT_EQ(c.followed().size(), 5);
    service.overrideRoute(kFeed, RouteOverride{500, std::string("{}")});
    settle(c.unfollowPlaylist(c.followed()[0].playlistId));
    // An HTTP 500 leaves the list alone as well. It goes to the log and not to the user, which is
    // why the message count below is still 1.
    EXPECT_EQ(c.followed().size(), 5);
    EXPECT_TRUE(logMentions("Error unfollowing playlist: "));
    EXPECT_EQ(messages.size(), 1);

    // A second tap while the request runs sends nothing more.
    service.clearOverride(kFeed);
    // The held route keeps the answer back until release, which leaves time to tap again while the
    // first request is under way.
    auto running = service.holdRoute(kFeed);
    service.clearRequests();
    const qint64 id = c.followed()[0].playlistId;
    const QFuture<void> one = c.unfollowPlaylist(id);
    EXPECT_TRUE(c.isToggling(id));
    // The repeat is tried twice: here right after the first call, and again below once the service
    // holds the request. The guard must therefore be set as soon as the call is made.
    settle(c.unfollowPlaylist(id));
    ASSERT_TRUE(waitUntil([&] { return running->held(); }, 10000));
    EXPECT_TRUE(c.isToggling(id));
    settle(c.unfollowPlaylist(id));
    EXPECT_EQ(c.followed().size(), 5);
    running->release();
    settle(one);
    EXPECT_EQ(service.requestsTo(kFeed).size(), 1u);
    // Down from five to four: the three calls removed one card.
    EXPECT_EQ(c.followed().size(), 4);

    // The card for this id is already gone, yet the answer is the request to log in, so the
    // session is what decides the message here.
    resetSessionForTests();
    settle(c.unfollowPlaylist(id));
    EXPECT_EQ(messages.last(), playlisttexts::kLoginFirst);
}

TEST_F(PlaylistFeedTest, SignedOutFollowedListIsEmptyWithoutARequest) {
    // Loading has to end even though nothing is fetched, or the page would wait without end.
    FollowedPlaylistsController c([](const QString&) {}, {playlists.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.followed().isEmpty());
    EXPECT_TRUE(c.followedPageItems().isEmpty());
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(PlaylistFeedTest, PublicPlaylistFiltersAndPages) {
    // Loaded without a session.
    PublicPlaylistController c(50, {playlists.get()});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.allItems().size(), 25);
    EXPECT_EQ(c.tenItemPageCount(), 3);
    // 25 titles at ten to a page: two full pages and a last one of five.
    const int sizes[] = {10, 10, 5};
    for (int page = 1; page <= 3; ++page) {
        c.goToFilteredListPage(page);
        EXPECT_EQ(c.visiblePageItems().size(), sizes[page - 1]) << page;
    }
    // A page past the end is clamped to the last one, so 7 becomes 3.
    c.goToFilteredListPage(7);
    EXPECT_EQ(c.page(), 3);
    // A new sort order goes back to page 1, here from page 3. Oldest first puts the last of
    // allItems at the front.
    c.setPlaylistSort(mediaSortLabel(MediaSort::oldest));
    EXPECT_EQ(c.page(), 1);
    EXPECT_EQ(c.visibleItems()[0].id, c.allItems().last().id);
    // Leaving page 1 first makes the reset by the filter visible. An empty genre is read as all
    // genres, so only the minimum rating of 8 applies.
    c.goToFilteredListPage(2);
    c.setPlaylistFilter("", 8);
    EXPECT_EQ(c.genre(), cardsort::kAllGenres);
    EXPECT_EQ(c.page(), 1);
    for (const MediaCard& card : c.visibleItems()) EXPECT_GE(cardRatingValue(card), 8.0);
    c.setPlaylistFilter("ژانری که نیست", 0);
    EXPECT_TRUE(c.visibleItems().isEmpty());
    EXPECT_TRUE(c.visiblePageItems().isEmpty());
    // An empty result still counts as one page, so the page number 1 stays valid.
    EXPECT_EQ(c.tenItemPageCount(), 1);

    PublicPlaylistController none(0, {playlists.get()});
    ASSERT_TRUE(waitUntil([&] { return !none.loading(); }));
    EXPECT_TRUE(none.allItems().isEmpty());
    // The one request was made by the first controller. The one for id 0 still finishes loading,
    // with its failure in the log.
    EXPECT_EQ(service.requestsTo(kFeed).size(), 1u);  // none for id 0
    EXPECT_TRUE(logMentions("Error fetching full playlist: "));
}

TEST_F(PlaylistFeedTest, TitleListsFollowCounts) {
    loginWith(sample::kVipToken);
    TitleListsController c(1004, {playlists.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.lists().size(), 3);
    // Positions in the sample answer. The toggles take an index into lists(), not a playlist id,
    // so the order must hold through the whole test.
    const int mine = 0, followed = 1, fresh = 2;
    EXPECT_TRUE(c.lists()[mine].isMine);
    const qint64 followers = c.lists()[followed].followersCount;

    // This toggle and the next one reach the real route, so they change the service's own record
    // as well: fresh goes from 0 followers to 1, and followed loses one.
    EXPECT_TRUE(await(c.toggleTitleListFollow(fresh)));
    EXPECT_EQ(c.lists()[fresh].followersCount, 1);
    EXPECT_TRUE(c.lists()[fresh].isFollowed);
    EXPECT_TRUE(c.lastFollowed());
    EXPECT_EQ(c.status(), DetailActionStatus::success);
    c.resetTitleListsStatus();
    EXPECT_TRUE(await(c.toggleTitleListFollow(followed)));
    EXPECT_EQ(c.lists()[followed].followersCount, followers - 1);
    EXPECT_FALSE(c.lastFollowed());

    // The count moves only when the state really changes, and never below 0.
    const struct {
        const char* state;
        int index;
        qint64 expected;
        // Both answers repeat the state the entry already has. fresh is followed with 1 follower
        // and stays at 1; followed was unfollowed above and stays at followers - 1. Each still
        // counts as a successful toggle.
        bool followedAfter;
    } answers[] = {{"followed", fresh, 1, true}, {"unfollowed", followed, followers - 1, false}};
    for (const auto& k : answers) {
        service.overrideRoute(kFeed, RouteOverride{200, json{{"status", "success"}, {"state", k.state}}.dump()});
        EXPECT_TRUE(await(c.toggleTitleListFollow(k.index))) << k.state;
        EXPECT_EQ(c.lists()[k.index].followersCount, k.expected) << k.state;
        EXPECT_EQ(c.lists()[k.index].isFollowed, k.followedAfter) << k.state;
    }
    service.overrideRoute(kFeed, RouteOverride{200, std::string(R"({"status":"success","state":"unfollowed"})")});
    // The first answer really changes the state and takes the count from 1 to 0. The second finds
    // nothing to change and must not take it to -1.
    EXPECT_TRUE(await(c.toggleTitleListFollow(fresh)));
    EXPECT_TRUE(await(c.toggleTitleListFollow(fresh)));  // already unfollowed: stays
    EXPECT_EQ(c.lists()[fresh].followersCount, 0);

    // An answer without a state is a failure.
    service.overrideRoute(kFeed, RouteOverride{200, std::string(R"({"status":"success"})")});
    EXPECT_FALSE(await(c.toggleTitleListFollow(fresh)));
    EXPECT_EQ(c.status(), DetailActionStatus::error);
    EXPECT_EQ(c.lists()[fresh].followersCount, 0);
    EXPECT_TRUE(logMentions("Error toggling follow: "));
    service.clearOverrides();

    // With three lists the valid indexes are 0 to 2, so -1 and 3 lie just outside on either side.
    service.clearRequests();
    EXPECT_FALSE(await(c.toggleTitleListFollow(-1)));
    EXPECT_FALSE(await(c.toggleTitleListFollow(3)));
    EXPECT_TRUE(service.requests().empty());

    // Taps on an entry whose toggle runs are ignored.
    auto running = service.holdRoute(kFeed);
    const QFuture<bool> first = c.toggleTitleListFollow(fresh);
    // The repeat is refused with false, both before the request has arrived and while it is held;
    // only the first call reports success.
    EXPECT_FALSE(await(c.toggleTitleListFollow(fresh)));
    ASSERT_TRUE(waitUntil([&] { return running->held(); }, 10000));
    EXPECT_FALSE(await(c.toggleTitleListFollow(fresh)));
    running->release();
    EXPECT_TRUE(await(first));
    EXPECT_EQ(service.requestsTo(kFeed).size(), 1u);
    // The overridden answers did not touch the service's record, where fresh was still followed
    // from the first toggle. The real toggle therefore unfollows it, and the page, already at
    // unfollowed and 0, stays there.
    EXPECT_FALSE(c.lists()[fresh].isFollowed);  // the service still had it followed
    EXPECT_EQ(c.lists()[fresh].followersCount, 0);

    resetSessionForTests();
    // A missing session has a status of its own, so the page can tell it from a failed request.
    EXPECT_FALSE(await(c.toggleTitleListFollow(fresh)));
    EXPECT_EQ(c.status(), DetailActionStatus::needsLogin);
}

TEST_F(PlaylistFeedTest, SignedOutTitleListsSendNothing) {
    TitleListsController c(1004, {playlists.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.lists().isEmpty());
    EXPECT_TRUE(service.requests().empty());
}

// ---- my playlists

class MyPlaylistsTest : public ListsServiceTest {};

// A successful answer with one empty playlist per name, numbered from 200 so that the ids are
// distinct.
json playlistsAnswer(const QStringList& names) {
    json data = json::array();
    int id = 200;
    for (const QString& n : names) data.push_back({{"id", id++}, {"name", n.toStdString()}, {"items", json::array()}});
    return json{{"status", "success"}, {"data", data}};
}

TEST_F(MyPlaylistsTest, SearchPagesAndClamp) {
    loginWith(sample::kVipToken);
    QStringList names;
    // Names 0 to 5 start with "drama" and 6 to 11 with the Persian word, six of each.
    for (int i = 0; i < 12; ++i) names << (i < 6 ? QStringLiteral("drama%1").arg(i) : QStringLiteral("کمدی %1").arg(i));
    // Only this name has a space after "drama", so the query "drama " finds 1 and not 6. That
    // shows the trailing space in a query counts.
    names[0] = "drama  ";
    service.overrideRoute(kOwn, RouteOverride{200, playlistsAnswer(names).dump()});
    MyPlaylistsController c({playlists.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    // Twelve playlists at five to a page make three pages, the last with two.
    EXPECT_EQ(c.myPlaylistsPageCount(), 3);
    c.goToMyPlaylistsPage(3);
    EXPECT_EQ(c.myPlaylistsPageItems().size(), 2);

    // "DRAMA" finds all six lower-case names, so case is ignored. The empty query shows all twelve
    // again.
    const struct {
        const char* query;
        int visible;
    } queries[] = {{"DRAMA", 6}, {"drama ", 1}, {"کمدی", 6}, {"", 12}, {"x", 0}};
    for (const auto& k : queries) {
        // The query has to bring the page back to 1. Asking for page 2 first makes that visible
        // where the previous query left more than one page.
        c.goToMyPlaylistsPage(2);
        c.setPlaylistQuery(QString::fromUtf8(k.query));
        EXPECT_EQ(c.page(), 1) << k.query;
        EXPECT_EQ(c.visiblePlaylists().size(), k.visible) << k.query;
    }
    // Six matches give pages of five and one, so page 2 exists when the search is closed below.
    // Closing clears the query as well as the page.
    c.setPlaylistQuery("DRAMA");
    EXPECT_EQ(c.myPlaylistsPageItems().size(), 5);
    EXPECT_EQ(c.myPlaylistsPageCount(), 2);
    c.openPlaylistSearch();
    EXPECT_TRUE(c.searchOpen());
    c.goToMyPlaylistsPage(2);
    c.closePlaylistSearch();
    EXPECT_FALSE(c.searchOpen());
    EXPECT_EQ(c.query(), "");
    EXPECT_EQ(c.page(), 1);

    // A reload with fewer playlists keeps the page within the page count.
    c.goToMyPlaylistsPage(3);
    service.overrideRoute(kOwn, RouteOverride{200, playlistsAnswer(names.mid(0, 4)).dump()});
    settle(c.loadMyPlaylists());
    EXPECT_EQ(c.page(), 1);
    EXPECT_EQ(c.myPlaylistsPageItems().size(), 4);
    // A failed reload keeps the list and shows no spinner.
    service.overrideRoute(kOwn, RouteOverride{500, std::string("{}")});
    settle(c.loadMyPlaylists());
    EXPECT_EQ(c.playlists().size(), 4);
    EXPECT_FALSE(c.loading());
    EXPECT_TRUE(logMentions("Error fetching playlists: "));
}

TEST_F(MyPlaylistsTest, CreateTrimsAndReloads) {
    loginWith(sample::kVipToken);
    MyPlaylistsController c({playlists.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.playlists().size(), 7);
    service.clearRequests();
    // Blanks alone are refused before anything is sent.
    EXPECT_FALSE(await(c.createPlaylist("   ")));
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(await(c.createPlaylist("  فیلم‌های تازه ")));
    const auto posts = service.requestsTo(kOwn);
    // One creation makes two requests in this order: create, then a fresh read of the whole list.
    // The new playlist on the page comes from that read, placed first.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].queryValue("action"), "create");
    // The spaces at both ends are gone, while the zero-width joiner inside the name is kept.
    EXPECT_EQ(posts[0].form.at("name"), "فیلم‌های تازه");
    EXPECT_EQ(posts[1].queryValue("action"), "get_all");
    EXPECT_EQ(c.playlists().size(), 8);
    EXPECT_EQ(c.playlists()[0].name, "فیلم‌های تازه");

    service.overrideRoute(kOwn, RouteOverride{200, std::string(R"({"status":"error"})")});
    // A refusal gives false and a log entry. Without a session, below, the result is also false
    // but no request is made.
    EXPECT_FALSE(await(c.createPlaylist("x")));
    EXPECT_TRUE(logMentions("Error creating playlist: "));
    resetSessionForTests();
    service.clearRequests();
    EXPECT_FALSE(await(c.createPlaylist("x")));
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(MyPlaylistsTest, SignedOutShowsNothing) {
    MyPlaylistsController c({playlists.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.myPlaylistsPageItems().isEmpty());
    // An empty list still counts as one page, as in the public playlist.
    EXPECT_EQ(c.myPlaylistsPageCount(), 1);
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
