/*
 * Exercises the rail of half-watched titles, from the stored history through its controller to the
 * cards and the player. Tests fill the store without notifying, build a controller from deps()
 * and, where cards matter, put a section over it, which loads the history. Recording an entry
 * raises a shared revision that makes listening controllers reload, while deleting saves quietly.
 * Resuming asks for the log-in state, then for a link, and only then hands the arguments to the
 * injected player opener.
 */
#include "app/InitServices.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "features/lists/history/ContinueWatchingController.h"
#include "features/lists/history/ContinueWatchingSection.h"
#include "features/player/builtin/PlayerArgs.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/service/WatchHistoryRevision.h"
#include "features/player/service/WatchHistoryStore.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForAnswerCount.h"
#include "support/WaitsForShownWindow.h"
#include "ui/components/GradientTitleChip.h"
#include "ui/components/HomeSectionHeader.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Snackbar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QAbstractButton>
#include <QDir>
#include <QPromise>
#include <QTemporaryDir>

using namespace lists;

namespace {

// Builds an entry from its content id: the title, the backdrop and the timestamp all follow from
// it, so each id gives a recognisable card. The defaults describe a film, without season or
// episode, watched for 125 of 3600 seconds.
player::WatchHistoryEntry entry(qint64 contentId, qint64 linkId = 9, qint64 season = 0, qint64 episode = 0,
                                qint64 progress = 125, qint64 total = 3600) {
    player::WatchHistoryEntry e;
    e.contentId = contentId;
    e.linkId = linkId;
    e.title = QStringLiteral("عنوان %1").arg(contentId);
    e.posterUrl = QStringLiteral("assets/icons/play.svg");
    e.backdropUrl = QStringLiteral("http://127.0.0.1:9/b%1.jpg").arg(contentId);
    e.season = season;
    e.episode = episode;
    e.progressSeconds = progress;
    e.totalSeconds = total;
    e.timestamp = 1760000000000 + contentId;
    return e;
}

QList<qint64> idsOf(const QList<player::WatchHistoryEntry>& list) {
    QList<qint64> out;
    for (const auto& e : list) out.append(e.contentId);
    return out;
}

// Gives a future that is already finished, so the log-in question is answered without a real
// session.
QFuture<bool> ready(bool value) {
    QPromise<bool> p;
    p.start();
    p.addResult(value);
    p.finish();
    return p.future();
}

// Zero seconds are left out after whole minutes, so 120 is just two minutes, but zero minutes stay
// after an hour. From one hour on, seconds are cut and not rounded: 3725 is 1 h 2 min 5 s and
// loses the 5, and 7199 stays at 59 minutes.
TEST(FormatWatchedDurationTest, EveryShape) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 ثانیه"},
        {45, "45 ثانیه"},
        {59, "59 ثانیه"},
        {60, "1 دقیقه"},
        {61, "1 دقیقه و 1 ثانیه"},
        {120, "2 دقیقه"},
        {125, "2 دقیقه و 5 ثانیه"},
        {3600, "1 ساعت و 0 دقیقه"},
        {3725, "1 ساعت و 2 دقیقه"},
        {7199, "1 ساعت و 59 دقیقه"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatWatchedDuration(seconds), QString::fromUtf8(text)) << seconds;
}

// The rail over the local service: the store on the test's preferences, the
// link service on the test's client, the player and the log-in state injected.
class ContinueWatchingTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        initServices();
        linksApi = std::make_unique<player::DownloadLinksApi>(client.get());
        links = std::make_unique<player::DownloadLinksService>(linksApi.get());
        NetworkImageSettings images;
        images.cacheFolder = imageDir.path();
        loader = std::make_unique<NetworkImageLoader>(images);
        // The shared loader is a plain pointer to an object this fixture owns, so TearDown has to
        // reset it.
        NetworkImageLoader::setShared(loader.get());
        window = std::make_unique<QWidget>();
        window->resize(1200, 400);
        // The rail is laid out from right to left, which the test of the cards' positions depends
        // on.
        window->setLayoutDirection(Qt::RightToLeft);
        window->show();
    }
    void TearDown() override {
        // The window goes first, taking the sections and cards in it along while the loader still
        // exists; after that the shared pointer can be cleared.
        window.reset();
        NetworkImageLoader::setShared(nullptr);
        CoreServiceTest::TearDown();
    }
    ContinueWatchingController::Deps deps() {
        ContinueWatchingController::Deps d;
        d.store = &store;
        d.links = links.get();
        // The flag is read at each call, so a test can log out or in while its controller lives.
        d.isLoggedIn = [this] { return ready(loggedIn); };
        // Stores the arguments in place of opening a player, so an empty list means that nothing
        // was opened.
        d.openPlayer = [this](const player::PlayerArgs& a) { players.push_back(a); };
        return d;
    }
    void store_(const QList<player::WatchHistoryEntry>& list) {
        // The false saves without raising the revision, so preparing the history triggers no
        // reload.
        auto f = store.saveWatchHistory(list, false);
        ASSERT_TRUE(waitForFuture(f));
    }
    QList<player::WatchHistoryEntry> stored() {
        // The future is waited for first; EXPECT is used because the function returns a value.
        auto f = store.loadWatchHistory();
        EXPECT_TRUE(waitForFuture(f));
        return f.result();
    }
    ContinueWatchingSection* section(ContinueWatchingController* controller) {
        // The window is the parent and deletes the section in TearDown, unless the test has done
        // so. A controller on the test's stack is gone by then, so a section has to survive its
        // controller.
        auto* s = new ContinueWatchingSection(controller, window.get());
        s->resize(1200, s->sizeHint().height());
        s->show();
        EXPECT_TRUE(waitForShownWindow(window.get()));
        return s;
    }

    player::WatchHistoryStore store;
    // The link service points to the API declared before it, and reverse destruction ends the
    // service first.
    std::unique_ptr<player::DownloadLinksApi> linksApi;
    std::unique_ptr<player::DownloadLinksService> links;
    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageLoader> loader;
    std::unique_ptr<QWidget> window;
    bool loggedIn = true;
    std::vector<player::PlayerArgs> players;
};

TEST_F(ContinueWatchingTest, AnEmptyOrCorruptHistoryTakesNoSpace) {
    // The three rounds are no value at all, valid JSON that is not a list, and a list cut short.
    for (const std::optional<QString>& value :
         {std::optional<QString>(), std::optional<QString>("{\"not\":\"a list\"}"), std::optional<QString>("[1, 2")}) {
        // The first round leaves the preference untouched, so it really tests a missing key.
        if (value) Preferences::instance().setString(player::kWatchHistoryPreference, *value);
        ContinueWatchingController controller(deps());
        ContinueWatchingSection* s = section(&controller);
        EXPECT_TRUE(controller.entries().isEmpty());
        // An empty rail collapses completely: neither a header nor a gap is left on the page.
        EXPECT_EQ(s->height(), 0);
        EXPECT_TRUE(s->cards().isEmpty());
        EXPECT_TRUE(s->findChildren<HomeSectionHeader*>().isEmpty());
        // Deleted by hand so that the next round starts with a window without an old rail.
        delete s;
    }
    // One corrupt value does not break the history for good: the next recording replaces it.
    auto f = store.recordWatchHistory(entry(1001, 10011));
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_EQ(idsOf(stored()), (QList<qint64>{1001}));
}

TEST_F(ContinueWatchingTest, CardsShowTheHistoryAndReloadOnEveryNotifiedSave) {
    // The first entry is an episode at 3725 of 4000 seconds, a bar of about 0.93. The second is a
    // film whose duration was never learnt, stored as 0.
    store_({entry(2001, 200101, 2, 3, 3725, 4000), entry(1001, 10011, 0, 0, 45, 0)});
    ContinueWatchingController controller(deps());
    ContinueWatchingSection* s = section(&controller);
    ASSERT_EQ(s->cards().size(), 2);
    EXPECT_GT(s->height(), 140);
    const auto headers = s->findChildren<HomeSectionHeader*>();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->titleChip()->title(), QStringLiteral("ادامه تماشا"));
    EXPECT_EQ(headers[0]->seeAllButton(), nullptr);
    EXPECT_EQ(s->cards()[0]->detailText(), QStringLiteral("فصل 2 قسمت 3\nدیده شده: 1 ساعت و 2 دقیقه"));
    EXPECT_EQ(s->cards()[1]->detailText(), QStringLiteral("دیده شده: 45 ثانیه"));  // a film
    EXPECT_NEAR(s->cards()[0]->progress(), 3725.0 / 4000.0, 1e-9);
    // With the total raised to 1, 45 seconds would give 45.0, which is then limited to a full bar.
    EXPECT_DOUBLE_EQ(s->cards()[1]->progress(), 1.0);  // total 0 counts as 1, never past full

    // The player records an entry: the rail reloads.
    auto f = store.recordWatchHistory(entry(3001, 300101, 1, 1, 300, 1400));
    ASSERT_TRUE(waitForFuture(f));
    ASSERT_TRUE(waitUntil([&] { return s->cards().size() == 3; }));
    // A newly recorded title goes to the front, and the others keep their order.
    EXPECT_EQ(idsOf(controller.entries()), (QList<qint64>{3001, 2001, 1001}));

    // A disposed rail no longer listens.
    const int before = player::WatchHistoryRevision::instance().value();
    // Only the section goes; the controller belongs to the test and listens for itself, so the
    // next recording still brings it to four entries.
    delete s;
    auto g = store.recordWatchHistory(entry(3002, 300201, 1, 1, 300, 1400));
    ASSERT_TRUE(waitForFuture(g));
    ASSERT_TRUE(waitUntil([&] { return controller.entries().size() == 4; }));
    // Lets queued calls run, so that a stray second reload or a call into the deleted section
    // would show up here.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(player::WatchHistoryRevision::instance().value(), before + 1);
    EXPECT_EQ(controller.entries().size(), 4);  // its controller (the test's) still does
}

// A stored title is plain text in the card's tooltip too.
TEST_F(ContinueWatchingTest, TheTooltipShowsAMarkedUpTitleAsItIs) {
    player::WatchHistoryEntry marked = entry(1001);
    // Qt draws a tooltip that looks like markup as rich text, which would hide these tags and
    // style the title.
    marked.title = QStringLiteral("<h1 style=\"color:red\">Boss</h1><a href=\"http://x\">here</a>");
    store_({marked});
    ContinueWatchingController controller(deps());
    ContinueWatchingSection* s = section(&controller);
    ASSERT_EQ(s->cards().size(), 1);
    EXPECT_EQ(shownToolTip(s->cards()[0]), marked.title);
}

TEST_F(ContinueWatchingTest, DeletingRemovesTheCardAtOnceWithoutReloadingOtherRails) {
    store_({entry(1), entry(2), entry(3), entry(4)});
    ContinueWatchingController controller(deps());
    ContinueWatchingController other(deps());
    ContinueWatchingSection* s = section(&controller);
    // This controller has no section to start its load, so the test does it.
    other.loadContinueWatching();
    ASSERT_TRUE(waitUntil([&] { return other.entries().size() == 4; }));
    const int revision = player::WatchHistoryRevision::instance().value();

    // Index 1 is the title with id 2. The list is compared straight after the click, so the card's
    // removal cannot be waiting for the store.
    s->cards()[1]->deleteButton()->click();
    EXPECT_EQ(idsOf(controller.entries()), (QList<qint64>{1, 3, 4}));  // before anything is written
    // Two quick deletes: neither brings an entry back.
    controller.deleteHistoryEntry(0);
    // The first call has already shortened the list, so index 0 now means another title: 1, 3, 4
    // becomes 3, 4 and then 4. A save built from an older list would bring one back.
    controller.deleteHistoryEntry(0);
    // Storage is polled because the writes finish after the calls return.
    ASSERT_TRUE(waitUntil([&] { return idsOf(stored()) == QList<qint64>{4}; }));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());  // a write still on its way would land by now
    EXPECT_EQ(idsOf(controller.entries()), (QList<qint64>{4}));
    EXPECT_EQ(idsOf(stored()), (QList<qint64>{4}));
    EXPECT_EQ(player::WatchHistoryRevision::instance().value(), revision);  // saved without notification
    EXPECT_EQ(other.entries().size(), 4);  // so no other rail reloads
    ASSERT_TRUE(waitUntil([&] { return s->cards().size() == 1; }));

    // A deletion whose write fails still removes the card.
    Preferences::instance().setFailWrites(true);
    // Writes fail just for this call. The list in memory becomes empty while storage keeps title
    // 4, so a later load would show it again.
    controller.deleteHistoryEntry(0);
    Preferences::instance().setFailWrites(false);
    EXPECT_TRUE(controller.entries().isEmpty());
    EXPECT_EQ(idsOf(stored()), (QList<qint64>{4}));
    // An index outside the list changes nothing.
    controller.deleteHistoryEntry(5);
    // The list is empty by now, so 5 is out of range and nothing may be removed or written.
    EXPECT_EQ(idsOf(stored()), (QList<qint64>{4}));
}

TEST_F(ContinueWatchingTest, ResumeOpensThePlayerAtTheRememberedPlace) {
    loginWith("sample-token");
    // 1260 of 3000 seconds is 21 minutes in, and the player has to start there.
    store_({entry(2001, 200101, 2, 3, 1260, 3000)});
    ContinueWatchingController controller(deps());
    ContinueWatchingSection* s = section(&controller);
    ASSERT_EQ(s->cards().size(), 1);
    // The link request is held so that the waiting state can be looked at for as long as needed.
    auto link = service.holdRoute("/api/v2/api_download.php");
    tapCentre(s->cards()[0]);
    ASSERT_TRUE(waitUntil([&] { return controller.loading(); }));
    EXPECT_TRUE(s->showsSpinner());
    // While a link is being fetched the spinner takes the cards' place, so a second title cannot
    // be tapped.
    EXPECT_TRUE(s->cards().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return link->held(); }, 10000));
    EXPECT_TRUE(controller.loading());
    EXPECT_TRUE(s->showsSpinner());
    EXPECT_TRUE(players.empty());
    link->release();
    ASSERT_TRUE(waitUntil([&] { return !players.empty(); }, 10000));
    const player::PlayerArgs& a = players[0];
    // The address comes from the service's answer, as a stored entry holds only the link's id.
    EXPECT_TRUE(a.url.startsWith(QString::fromStdString(service.baseUrl())));
    EXPECT_EQ(a.title, QStringLiteral("عنوان 2001"));
    EXPECT_EQ(a.contentId, 2001);
    EXPECT_EQ(a.linkId, 200101);
    EXPECT_EQ(a.season, 2);
    EXPECT_EQ(a.episode, 3);
    EXPECT_EQ(a.startPositionSeconds, 1260);
    EXPECT_EQ(a.posterUrl, QStringLiteral("assets/icons/play.svg"));
    EXPECT_EQ(a.backdropUrl, QStringLiteral("http://127.0.0.1:9/b2001.jpg"));
    const auto reqs = service.requestsTo("/api/v2/api_download.php");
    // One tap makes one request, for the entry's own link id.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].queryValue("link_id"), "200101");
    // The rail comes back after the player has been opened, with its single card.
    ASSERT_TRUE(waitUntil([&] { return !controller.loading() && s->cards().size() == 1; }));
}

TEST_F(ContinueWatchingTest, ResumeFailuresOnlyReport) {
    store_({entry(1001, 10011)});
    ContinueWatchingController controller(deps());
    ContinueWatchingSection* s = section(&controller);
    QStringList messages;
    // Gathers the controller's messages directly, apart from the snackbar, which shows what the
    // section does with them.
    QObject::connect(&controller, &ContinueWatchingController::message, [&](const QString& m) { messages.append(m); });

    // Logged out: the log-in text, nothing resolved, nothing opened.
    loggedIn = false;
    controller.resumeFromHistory(controller.entries()[0]);
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.last(), QStringLiteral("لطفا مجدداً وارد حساب کاربری شوید."));
    // The log-in question comes first, so a logged-out user costs no request.
    EXPECT_TRUE(service.requestsTo("/api/v2/api_download.php").empty());
    EXPECT_FALSE(controller.loading());
    EXPECT_EQ(SnackbarHost::of(s)->currentText(), QStringLiteral("لطفا مجدداً وارد حساب کاربری شوید."));
    SnackbarHost::of(s)->hideCurrent();

    // Logged in, but the link cannot be had or is no http(s) address: the link error.
    loggedIn = true;
    loginWith("sample-token");
    // The first case is a refusal with status 200 and the second a server error. The other three
    // succeed but carry an address that is empty, a local file, or text shaped like a command-line
    // option; none of them may reach the player.
    const std::pair<const char*, RouteOverride> cases[] = {
        {"refused", RouteOverride{200, R"({"status":"error","message":"لینک مورد نظر یافت نشد"})"}},
        {"transport", RouteOverride{500, "x"}},
        {"empty address", RouteOverride{200, R"({"status":"success","download_url":""})"}},
        {"local file", RouteOverride{200, R"({"status":"success","download_url":"file:///etc/passwd"})"}},
        {"option", RouteOverride{200, R"({"status":"success","download_url":"--script=/tmp/x.lua"})"}},
    };
    for (const auto& [name, how] : cases) {
        SCOPED_TRACE(name);
        // Emptied in each round, or the wait below would end on the previous round's message.
        messages.clear();
        service.overrideRoute("/api/v2/api_download.php", how);
        controller.resumeFromHistory(controller.entries()[0]);
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{QStringLiteral("خطا در دریافت لینک.")});
        EXPECT_FALSE(controller.loading());
        EXPECT_TRUE(players.empty());
        // The card is back after a failure, so the user can try again.
        EXPECT_EQ(s->cards().size(), 1);
    }
}

TEST_F(ContinueWatchingTest, NothingRunsAfterTheRailIsGone) {
    loginWith("sample-token");
    store_({entry(1001, 10011)});
    // Created on the heap so that the test can delete it in the middle of a request.
    auto* controller = new ContinueWatchingController(deps());
    const AnswerCount answers(*client);
    auto linkAnswer = service.holdRoute("/api/v2/api_download.php");
    controller->loadContinueWatching();
    ASSERT_TRUE(waitUntil([&] { return controller->entries().size() == 1; }));
    controller->resumeFromHistory(controller->entries()[0]);
    ASSERT_TRUE(waitUntil([&] { return controller->loading(); }));
    ASSERT_TRUE(waitUntil([&] { return linkAnswer->held(); }));
    // The request is at the service and unanswered, so its continuation is still to come when the
    // controller goes.
    delete controller;
    const int before = answers.value();
    linkAnswer->release();
    // Once the client has the answer, any leftover continuation has had its occasion to open the
    // player.
    ASSERT_TRUE(answers.waitFor(before + 1));
    EXPECT_TRUE(players.empty());
}

// The rail as a user sees it: cards from the right edge leftwards, none over
// another, and stored positions outside 0..duration shown at their nearest end.
TEST_F(ContinueWatchingTest, CardsStandInReadingOrderAndShowPositionsWithinTheDuration) {
    // Four positions: an ordinary one, one below zero, one far past its end, and one whose total
    // of 1 means that the duration is unknown.
    store_({entry(2001, 200101, 2, 3, 3725, 4000), entry(1001, 10011, 0, 0, -50, 5400),
            entry(3001, 300101, 1, 12, 9000, 1400), entry(4001, 400101, 0, 0, 75, 1)});
    ContinueWatchingController controller(deps());
    ContinueWatchingSection* s = section(&controller);
    s->setStyleSheet(QStringLiteral("background:#151515;"));
    window->setStyleSheet(QStringLiteral("background:#151515;"));
    ASSERT_TRUE(waitUntil([&] { return s->cards().size() == 4; }));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    ASSERT_EQ(s->cards().size(), 4);
    // The stored -50 is raised to 0 for the text, and the bar below agrees.
    EXPECT_EQ(s->cards()[1]->detailText(), QStringLiteral("دیده شده: 0 ثانیه"));
    // 9000 is cut to the duration: 1400 is 23 times 60 plus 20.
    EXPECT_EQ(s->cards()[2]->detailText(), QStringLiteral("فصل 1 قسمت 12\nدیده شده: 23 دقیقه و 20 ثانیه"));  // 1400 s
    EXPECT_EQ(s->cards()[3]->detailText(),
              QStringLiteral("دیده شده: 1 دقیقه و 15 ثانیه"));  // duration unknown: not bounded
    // Each card draws its whole detail text: the episode line and an ordinary time-watched line, uncut.
    for (ContinueWatchingCard* c : s->cards())
        EXPECT_EQ(c->detailLines().join(QLatin1Char('\n')), c->detailText()) << c->entry().title.toStdString();
    EXPECT_DOUBLE_EQ(s->cards()[1]->progress(), 0.0);
    EXPECT_DOUBLE_EQ(s->cards()[2]->progress(), 1.0);
    QList<QRect> rects;
    // Positions are mapped to the window, since each card's own coordinates start at its parent.
    for (ContinueWatchingCard* c : s->cards()) rects << QRect(c->mapTo(window.get(), QPoint(0, 0)), c->size());
    const QRect rail(s->mapTo(window.get(), QPoint(0, 0)), s->size());
    EXPECT_GE(rects[0].right(), rail.right() - 60);  // the newest at the right edge
    for (int i = 1; i < rects.size(); ++i) {
        // Each card has to end to the left of where the one before it begins, which fixes the
        // order from right to left and rules out overlap.
        EXPECT_LT(rects[i].right(), rects[i - 1].left()) << i;
        EXPECT_FALSE(rects[i].intersects(rects[i - 1])) << i;
    }
    s->grab().save(testPicturePath(QStringLiteral("continue_watching.png")));
}

}  // namespace
