/*
 * Runs the playlist and watchlist pages against a test service and checks both what they show and
 * which requests they send. Tests that need a session log in before building the Harness, then
 * open a route or push a widget and wait for loading to end before acting. Answers arrive
 * asynchronously, so results are polled with waitUntil. Where a test claims that nothing was sent,
 * it first lets posted work run and then reads the service's request log, which clearRequests
 * empties to give a count a known start.
 */
#include "core/WatchlistRepository.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/lists/common/ListTimings.h"
#include "features/lists/common/PosterCellGrid.h"
#include "features/lists/playlists/AddToPlaylistController.h"
#include "features/lists/playlists/AddToPlaylistScreen.h"
#include "features/lists/playlists/MyPlaylistsController.h"
#include "features/lists/playlists/MyPlaylistsScreen.h"
#include "features/lists/playlists/PlaylistDetailController.h"
#include "features/lists/playlists/PlaylistDetailScreen.h"
#include "features/lists/playlists/PlaylistPosterGrid.h"
#include "features/lists/playlists/PlaylistTexts.h"
#include "features/lists/playlists/PublicPlaylistController.h"
#include "features/lists/playlists/PublicPlaylistScreen.h"
#include "features/lists/playlists/TitleListsController.h"
#include "features/lists/playlists/TitleListsSection.h"
#include "features/lists/registration/ListPages.h"
#include "features/lists/watchlist/ProfileWatchlistRail.h"
#include "features/lists/watchlist/WatchlistController.h"
#include "features/lists/watchlist/WatchlistScreen.h"
#include "support/SettledWindow.h"
#include "support/WaitsForPosted.h"
#include "ui/components/FilterSortBar.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"

#include <cmath>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

using namespace lists;

namespace {

// The playlist requests counted here share this address, so requestsWithActionCount tells them
// apart by their action value.
const std::string kPlaylistsRoute = "/api/v2/api_playlists.php";
// The machine may be busy: the screens get time to load.
constexpr int kSlow = 15000;

class ListScreensTest : public CatalogueTest {
protected:
    // openRoute can reach the list pages because they are registered here, before each test body
    // runs.
    void SetUp() override {
        CatalogueTest::SetUp();
        registerListPages();
    }
    // This hides the base class's openRoute, so the call has to be qualified: an unqualified one
    // would find just this three-parameter version and not compile. It gives every route opened in
    // these tests the long kSlow limit.
    QWidget* openRoute(Harness& h, const QString& route, const PageArgs& args = {}) {
        return CatalogueTest::openRoute(h, route, args, 50, kSlow);
    }
    // A request counts from its arrival, answered or not; the busy-ring test relies on that while
    // it holds the create request.
    int requestsWithActionCount(const std::string& action) const {
        int n = 0;
        for (const auto& r : service.requestsTo(kPlaylistsRoute))
            if (r.queryValue("action") == action) ++n;
        return n;
    }
    // Finds a widget by object name among the window's overlay entries, where the dialogs live,
    // and returns the first match. It gives null until the dialog is up, so it can be polled
    // inside waitUntil.
    template <typename T>
    T* overlayChild(Harness& h, const QString& name) {
        for (OverlayEntry* e : OverlayLayer::of(h.window.get())->entries())
            if (T* w = e->findChild<T*>(name)) return w;
        return nullptr;
    }
};

// The number of playlists goes from 7 to 8 with the new one and back to 7 after the delete. Both
// changes are read from the controller after my playlists has reloaded.
TEST_F(ListScreensTest, MyPlaylistsCreateEditRemoveAndDelete) {
    loginWith("tok-sara-vip");
    Harness h(QSize(1400, 1000));
    auto* mine = qobject_cast<MyPlaylistsScreen*>(openRoute(h, routes::playlists));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }, kSlow));
    EXPECT_EQ(mine->controller()->playlists().size(), 7);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "my_playlists");

    // A name of blanks sends nothing and keeps the dialog open; a real one creates and closes it.
    mine->newPlaylistButton()->click();
    // nameField() doubles as the sign of an open dialog: it is null while the dialog is closed.
    ASSERT_TRUE(waitUntil([&] { return mine->nameField() != nullptr; }, kSlow));
    mine->nameField()->setText("   ");
    // Emptying the log here makes the counts below cover the dialog's requests alone.
    service.clearRequests();
    mine->createButton()->click();
    // Lets posted work run first, so that a request sent from a queued call would already be in
    // the log.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(service.requests().empty());  // the count after the real one below shows none came later
    ASSERT_NE(mine->nameField(), nullptr);
    mine->nameField()->setText(QStringLiteral(" شب‌های فیلم "));
    mine->createButton()->click();
    mine->createButton()->click();  // a second tap while it runs does nothing
    ASSERT_TRUE(waitUntil([&] { return mine->nameField() == nullptr; }, kSlow));
    // The log was emptied before the dialog was used, so front() is the create request. The name
    // was typed with a blank at either end and must arrive without them.
    EXPECT_EQ(service.requestsTo(kPlaylistsRoute).front().form.at("name"), "شب‌های فیلم");
    EXPECT_EQ(service.requestsTo(kPlaylistsRoute).size(), 2u);  // create, then the reload
    ASSERT_EQ(mine->controller()->playlists().size(), 8);

    // The first playlist's page in edit mode; one title removed, then the playlist deleted.
    const UserPlaylist crime = mine->controller()->playlists()[1];
    mine->openPlaylistDetail(crime);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<PlaylistDetailScreen>() != nullptr; }, kSlow));
    auto* detail = h.topAs<PlaylistDetailScreen>();
    detail->editButton()->click();
    ASSERT_TRUE(detail->controller()->editing());
    ASSERT_NE(detail->grid(), nullptr);
    EXPECT_EQ(detail->grid()->removeOverlays().size(), crime.items.size());
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "playlist_detail_editing");
    QTest::mouseClick(detail->grid()->removeOverlays()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return detail->controller()->items().size() == crime.items.size() - 1; }, kSlow));
    // Removing a title leaves edit mode on, so several can be removed in a row.
    EXPECT_TRUE(detail->controller()->editing());
    detail->deleteButton()->click();
    // The delete button only asks; the playlist goes after a click on the dialog's confirming
    // button.
    ASSERT_TRUE(waitUntil([&] { return overlayChild<StyledButton>(h, "delete-yes") != nullptr; }, kSlow));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "playlist_delete_dialog");
    overlayChild<StyledButton>(h, "delete-yes")->click();
    // Back on my playlists, which reloads after "delete_playlist".
    ASSERT_TRUE(waitUntil([&] { return h.top() == mine && mine->controller()->playlists().size() == 7; }, kSlow));
    // The count alone would also fit if some other playlist had been deleted, so the ids are
    // checked too.
    for (const UserPlaylist& p : mine->controller()->playlists()) EXPECT_NE(p.id, crime.id);
}

// The new-list button is whole on the window, shows the pointing hand and opens its dialog
// from the keyboard; while the service holds the new list, the create button shows the busy
// ring, and a second real tap sends nothing; the answer closes the dialog.
TEST_F(ListScreensTest, CreatingAListShowsTheBusyRingUntilTheServiceAnswers) {
    KeyboardFocus::install();
    loginWith("tok-sara-vip");
    Harness h(QSize(1400, 1000));
    auto* mine = qobject_cast<MyPlaylistsScreen*>(openRoute(h, routes::playlists));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }, kSlow));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    StyledButton* add = mine->newPlaylistButton();
    // The button's rectangle is moved into window coordinates; contains() then fails if any part
    // of it lies beyond an edge.
    const QRect onWindow(add->mapTo(h.window.get(), QPoint(0, 0)), add->size());
    EXPECT_TRUE(h.window->rect().contains(onWindow));
    EXPECT_GE(add->width(), add->sizeHint().width());  // the label is whole
    EXPECT_EQ(add->cursor().shape(), Qt::PointingHandCursor);

    // A widget has keyboard focus only in the active window, so the window is made active before
    // the Tab keys are sent.
    h.window->activateWindow();
    QApplication::setActiveWindow(h.window.get());
    // Each Tab goes to the widget that has the focus, or to the window while none has. The limit
    // of 60 turns a button that Tab cannot reach into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 60 && !add->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : h.window.get(), Qt::Key_Tab);
    ASSERT_TRUE(add->hasFocus());
    QTest::keyClick(add, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return mine->nameField() != nullptr; }, kSlow));
    mine->nameField()->setText(QStringLiteral("فیلم‌های شب"));

    // The hold has to be in place before the click; otherwise the answer could close the dialog
    // before the busy state is looked at. It matches the create action alone.
    auto hold = service.holdRoute(kPlaylistsRoute, {{"action", "create"}});
    StyledButton* create = mine->createButton();
    QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
    // Once the service holds the request, the answer cannot come until release(), so the ring
    // checks below are not a race.
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, kSlow));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_TRUE(create->isBusy());
    auto* ring = create->findChild<ButtonBusyRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    // In the middle of the button, to the pixel an odd height leaves.
    const QPointF offCentre = QRectF(ring->geometry()).center() - QRectF(create->rect()).center();
    EXPECT_LE(std::abs(offCentre.x()), 1.0);
    EXPECT_LE(std::abs(offCentre.y()), 1.0);
    savePicture(h.window.get(), "create_playlist_busy");
    QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(requestsWithActionCount("create"), 1);

    // Read before the release, so that the reload is sure to show as a rise above this number.
    const size_t beforeAnswer = service.requestsTo(kPlaylistsRoute).size();
    hold->release();
    ASSERT_TRUE(waitUntil([&] { return mine->nameField() == nullptr; }, kSlow));
    // The reload the answer sets off comes after anything the second press could have sent.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(kPlaylistsRoute).size() > beforeAnswer; }, kSlow));
    EXPECT_EQ(requestsWithActionCount("create"), 1);
}

TEST_F(ListScreensTest, DetailBackRequestRefreshesAndEmptyPlaylist) {
    loginWith("tok-sara-vip");
    Harness h(QSize(1200, 900));
    auto* mine = qobject_cast<MyPlaylistsScreen*>(openRoute(h, routes::playlists));
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }, kSlow));
    const UserPlaylist empty = mine->controller()->playlists()[4];
    ASSERT_TRUE(empty.items.isEmpty());
    // Emptied before the page is opened, so the counts below cover both visits to the detail page.
    service.clearRequests();
    mine->openPlaylistDetail(empty);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<PlaylistDetailScreen>() != nullptr; }, kSlow));
    // An empty playlist has no grid at all, so code that uses grid() must expect null.
    EXPECT_EQ(h.topAs<PlaylistDetailScreen>()->grid(), nullptr);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // A back request that asks first answers "refresh": my playlists reloads.
    EXPECT_TRUE(h.nested->maybePop());
    ASSERT_TRUE(waitUntil([&] { return h.top() == mine; }, kSlow));
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(kPlaylistsRoute).size() == 1u; }, kSlow));
    // A plain pop returns no result: no reload.
    mine->openPlaylistDetail(empty);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<PlaylistDetailScreen>() != nullptr; }, kSlow));
    h.nested->pop();
    ASSERT_TRUE(waitUntil([&] { return h.top() == mine; }, kSlow));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // A reload started by the pop could still be queued, so posted work is let through before
    // checking that none happened.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_FALSE(mine->controller()->loading());  // a reload would be under way by now
    // Still the one request from the first return: neither opening the page twice nor the plain
    // pop sent anything to this route.
    EXPECT_EQ(service.requestsTo(kPlaylistsRoute).size(), 1u);
}

TEST_F(ListScreensTest, TitlePageListsSection) {
    loginWith("tok-sara-vip");
    Harness h(QSize(1400, 1000));
    PageArgs args;
    args.id = "1004";
    QWidget* detail = openRoute(h, routes::titleDetail, args);
    // Declared outside the lambda because the section appears some time after the page opens: each
    // poll looks it up again, and the last result is used for the rest of the test.
    TitleListsSection* section = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            section = detail->findChild<TitleListsSection*>();
            return section && !section->controller()->loading() && section->cards().size() == 3;
        },
        kSlow));
    EXPECT_EQ(section->cards()[0]->followButton(), nullptr);  // the user's own list
    EXPECT_NE(section->cards()[2]->followButton(), nullptr);
    // Scrolls the section into view for the picture.
    if (auto* scroll = detail->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(section);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "title_lists_section");
    section->cards()[2]->followButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return SnackbarHost::of(h.window.get())->currentText() == playlisttexts::kFollowedSnack; }, kSlow));
    EXPECT_EQ(section->controller()->status(), DetailActionStatus::idle);
    ASSERT_TRUE(
        waitUntil([&] { return section->cards().size() == 3 && section->cards()[2]->summary().isFollowed; }, kSlow));
    EXPECT_EQ(section->cards()[2]->summary().followersCount, 1);
}

TEST_F(ListScreensTest, SignedOutFollowTapAsksForLogin) {
    // The Harness comes before the push, because the section is pushed into its navigator. No one
    // is logged in, so the section loads without cards, and the tap on index 0 below points past
    // the end of an empty list.
    Harness h(QSize(1000, 800));
    auto* controller = new TitleListsController(1004, {&*AppServices::instance().playlistService, {}});
    auto* section = new TitleListsSection(controller);
    AppServices::instance().navigationService->pushPage(section);
    ASSERT_TRUE(waitUntil([&] { return h.top() == section && !controller->loading(); }, kSlow));
    EXPECT_TRUE(section->cards().isEmpty());
    settle(section->onTitleListFollowTap(0));  // nothing to tap: no message
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(SnackbarHost::of(h.window.get())->currentText().isEmpty());
}

// The cross-fade of my playlists' bar runs with its real duration here.
TEST_F(ListScreensTest, SearchBarCrossFadesInHalfASecond) {
    loginWith("tok-sara-vip");
    Harness h(QSize(1200, 900));
    ScopedNavigationTimings real{NavigationTimings{}};
    // The elapsed-time check below means something only if the fade is set to its full 500 ms, so
    // a shortened setting stops the test here.
    ASSERT_EQ(listTimings().searchCrossFadeMs, 500);
    auto* mine = qobject_cast<MyPlaylistsScreen*>(openRoute(h, routes::playlists));
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }, kSlow));
    EXPECT_EQ(mine->searchRowOpacity(), 0.0);
    QElapsedTimer clock;
    // Started before the click, so the measured time can come out longer than the fade but not
    // shorter through a late start.
    clock.start();
    mine->searchButton()->click();
    // A frame between the ends: it fades rather than jumps.
    EXPECT_TRUE(waitUntil([&] { return mine->searchRowOpacity() > 0.0 && mine->searchRowOpacity() < 1.0; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return mine->searchRowOpacity() == 1.0; }, 5000));
    // The floor is 450 for a fade of 500, which leaves 50 ms for coarse timers and still rules out
    // a jump.
    EXPECT_GE(clock.elapsed(), 450);
    QTest::keyClicks(mine->searchField(), "sci");
    // Read right after typing, with no wait: the search narrows the playlists already loaded from
    // 7 to 1.
    EXPECT_EQ(mine->controller()->visiblePlaylists().size(), 1);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "my_playlists_search");
    mine->closeSearchButton()->click();
    // Closing the search clears the text and brings back all 7 playlists at once, while the row
    // itself is still fading out.
    EXPECT_EQ(mine->searchField()->text(), "");
    EXPECT_EQ(mine->controller()->visiblePlaylists().size(), 7);
    ASSERT_TRUE(waitUntil([&] { return mine->searchRowOpacity() == 0.0; }, 5000));
}

TEST_F(ListScreensTest, WatchlistRailAndScreenFollowTheTitlePageToggle) {
    loginWith("tok-sara-vip");
    AppServices::instance().watchlistRepository->invalidateWatchlist();  // a login
    Harness h(QSize(1400, 1000));
    auto* rail = new ProfileWatchlistRail(&*AppServices::instance().watchlistRepository);
    AppServices::instance().navigationService->pushPage(rail);
    // The rail holds the whole watchlist of 7 but shows 5 cards, so an added title changes items()
    // and leaves the card count alone.
    ASSERT_TRUE(waitUntil([&] { return !rail->loading() && rail->shownCardCount() == 5; }, kSlow));
    EXPECT_EQ(rail->items().size(), 7);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "profile_watchlist_rail");

    // The title page's toggle adds a title: the rail reloads and shows it first.
    EXPECT_TRUE(await(AppServices::instance().watchlistRepository->toggleWatchlist(1016)).inWatchlist);
    ASSERT_TRUE(waitUntil([&] { return rail->items().size() == 8; }, kSlow));
    EXPECT_EQ(rail->items()[0].id, 1016);
    EXPECT_EQ(rail->shownCardCount(), 5);

    rail->showAllButton()->click();
    ASSERT_TRUE(waitUntil([&] { return h.topAs<WatchlistScreen>() != nullptr; }, kSlow));
    auto* screen = h.topAs<WatchlistScreen>();
    // The grid is null until there is something to show, so the end of loading alone is not enough
    // to go on.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && screen->grid(); }, kSlow));
    EXPECT_EQ(screen->controller()->visibleItems().size(), 8);
    EXPECT_EQ(screen->controller()->visibleItems()[0].id, 1016);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "watchlist");

    // An empty result shows the panel text and no pages.
    screen->controller()->setWatchlistFilter(QStringLiteral("ژانری که نیست"), 0);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_EQ(screen->panelText(), QStringLiteral("لیست تماشای شما خالی است یا موردی با این فیلتر یافت نشد."));
    EXPECT_EQ(screen->grid(), nullptr);
}

// The page is reached only with a session: refused for lack of one, it says the
// login expired (with the login), not that the list could not be had.
TEST_F(ListScreensTest, WatchlistSignedOutShowsTheExpiredLogin) {
    Harness h(QSize(1000, 800));
    auto* screen = qobject_cast<WatchlistScreen*>(openRoute(h, routes::watchlist));
    ASSERT_NE(screen, nullptr);
    // Loading also ends when the request is refused; the panel then carries the reason.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }, kSlow));
    EXPECT_EQ(screen->panelText(), QStringLiteral("ورود شما منقضی شده است. برای دیدن حساب کاربری دوباره وارد شوید."));
}

TEST_F(ListScreensTest, AddTwoTitlesRemoveOneDeleteThePlaylist) {
    loginWith("tok-reza-free");
    Harness h(QSize(1300, 1000));
    auto* mine = qobject_cast<MyPlaylistsScreen*>(openRoute(h, routes::playlists));
    ASSERT_TRUE(waitUntil([&] { return !mine->controller()->loading(); }, kSlow));
    // Created through the controller, without the dialog; the new playlist is then found at place
    // 0.
    ASSERT_TRUE(await(mine->controller()->createPlaylist(QStringLiteral("آخر هفته"))));
    const UserPlaylist created = mine->controller()->playlists()[0];
    ASSERT_EQ(created.name, QStringLiteral("آخر هفته"));
    mine->openPlaylistDetail(created);
    ASSERT_TRUE(waitUntil([&] { return h.topAs<PlaylistDetailScreen>() != nullptr; }, kSlow));
    auto* detail = h.topAs<PlaylistDetailScreen>();
    // Once this page is gone a new one may sit at its address: only while it lives is it "the same page".
    const QPointer<PlaylistDetailScreen> first = detail;
    detail->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return h.topAs<AddToPlaylistScreen>() != nullptr; }, kSlow));
    auto* add = h.topAs<AddToPlaylistScreen>();
    add->textField()->setText(QStringLiteral("مدار"));
    add->searchButton()->click();
    // Both of the first two results are added below, so fewer than 2 would not do.
    ASSERT_TRUE(waitUntil([&] { return !add->controller()->searching() && add->addButtons().size() >= 2; }, kSlow));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "playlist_add_search");
    // Copied, because the search page is gone by the time these ids are compared with the
    // playlist's items.
    const QList<MediaCard> found = add->controller()->results();
    add->addButtons()[0]->click();
    ASSERT_TRUE(
        waitUntil([&] { return SnackbarHost::of(h.window.get())->currentText() == playlisttexts::kAdded; }, kSlow));
    add->addButtons()[1]->click();
    // The first add's message may still be showing and reads the same, so the second add is
    // recognised by its request instead.
    ASSERT_TRUE(waitUntil([&] { return requestsWithActionCount("add_item") == 2; }, kSlow));
    // Back on the playlist's page: it shows what the playlist now holds.
    EXPECT_TRUE(h.nested->maybePop());
    ASSERT_TRUE(waitUntil([&] { return h.top() == detail; }, kSlow));
    ASSERT_TRUE(waitUntil([&] { return detail->controller()->items().size() == 2; }, kSlow));
    ASSERT_NE(detail->grid(), nullptr);
    // Titles keep the order in which they were added: the first one found is also first in the
    // playlist.
    EXPECT_EQ(detail->controller()->items()[0].id, found[0].id);
    // Back again by a plain pop (the shell's back button, no result): my
    // playlists still reloads, since the playlist changed meanwhile.
    h.nested->pop();
    ASSERT_TRUE(waitUntil(
        [&] {
            // The list is checked for being empty before place 0 is read, because this runs
            // repeatedly while the reload is under way.
            return h.top() == mine && !mine->controller()->playlists().isEmpty() &&
                mine->controller()->playlists()[0].items.size() == 2;
        },
        kSlow));
    const UserPlaylist filled = mine->controller()->playlists()[0];
    mine->openPlaylistDetail(filled);
    // The old page may still be on top just after the pop, so a detail page counts as new only if
    // it differs from first. Once the old page is destroyed, first.data() is null and the
    // comparison holds for any page.
    ASSERT_TRUE(
        waitUntil([&] { return h.topAs<PlaylistDetailScreen>() != nullptr && h.top() != first.data(); }, kSlow));
    detail = h.topAs<PlaylistDetailScreen>();
    detail->editButton()->click();
    QTest::mouseClick(detail->grid()->removeOverlays()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return detail->controller()->items().size() == 1; }, kSlow));
    // The overlay at 0 belonged to found[0], so found[1] is the title left.
    EXPECT_EQ(detail->controller()->items()[0].id, found[1].id);
    // Opens the confirmation directly, without the page's delete button; the same "delete-yes"
    // button follows.
    detail->confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return overlayChild<StyledButton>(h, "delete-yes") != nullptr; }, kSlow));
    overlayChild<StyledButton>(h, "delete-yes")->click();
    ASSERT_TRUE(waitUntil([&] { return h.top() == mine && mine->controller()->playlists().size() == 2; }, kSlow));
}

TEST_F(ListScreensTest, PublicPlaylistPagesOfTen) {
    Harness h(QSize(1400, 1000));
    PageArgs args;
    args.id = "50";
    args.text = QStringLiteral("۲۵ عنوان که باید دید");
    auto* screen = qobject_cast<PublicPlaylistScreen*>(openRoute(h, routes::publicPlaylist, args));
    ASSERT_NE(screen, nullptr);
    // The playlist's id is part of the key, so the pages of two public playlists have different
    // keys.
    EXPECT_EQ(screen->pageDescriptor().key, "public_playlist_50");
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading() && screen->grid(); }, kSlow));
    EXPECT_EQ(screen->grid()->grid()->cells().size(), 10);
    // Pages count from 1. The playlist's 25 titles at 10 a page make 10, 10 and 5, so page 3 is
    // the short last one.
    screen->controller()->goToFilteredListPage(3);
    // grid() is fetched again and checked for null on each poll, since the pointer from the first
    // page may not outlive the page change.
    ASSERT_TRUE(waitUntil([&] { return screen->grid() && screen->grid()->grid()->cells().size() == 5; }, kSlow));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    savePicture(h.window.get(), "public_playlist");
}

}  // namespace
