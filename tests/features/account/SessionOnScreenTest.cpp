#include "core/AppServices.h"
#include "core/CredentialStore.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/WatchlistRepository.h"
#include "features/account/login/LoginScreen.h"
#include "features/account/notifications/NotificationBell.h"
#include "features/account/notifications/NotificationsPanelController.h"
#include "features/account/profile/ProfileCards.h"
#include "features/account/profile/ProfileTab.h"
#include "features/lists/playlists/MyPlaylistsScreen.h"
#include "shell/DesktopSideNav.h"
#include "shell/DesktopTopBar.h"
#include "support/WholeClientFixture.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

using namespace account;

namespace {

const QString kRunOnlyNotice =
    QStringLiteral("وارد شدید، اما جاکلید سیستم ورود را ذخیره نکرد؛ پس از بستن برنامه باید دوباره وارد شوید.");
const QString kExpiredText = QStringLiteral("ورود شما منقضی شده است. برای دیدن حساب کاربری دوباره وارد شوید.");
const std::string kExpiredAnswer = R"({"status":"error","code":"token_expired","message":"توکن منقضی شده است"})";

void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Whether a shown label of `root` reads `text`.
bool shows(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

class SessionOnScreenTest : public WholeClientTest {
protected:
    QWidget* sideNavItem(const QString& label) {
        auto* nav = findShown<shell::DesktopSideNav>();
        return nav ? nav->itemByLabel(label) : nullptr;
    }

    // Logs in as a user does: the profile entry of the side bar opens the login
    // screen, then the code login with the sample account's id and code.
    void logInThroughTheLoginScreen() {
        click(sideNavItem(QStringLiteral("پروفایل")));
        LoginScreen* login = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (login = findShown<LoginScreen>()) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return login->codeLoginButton()->isVisible(); }));
        click(login->codeLoginButton());
        QTest::keyClicks(login->telegramIdField(), "sara_m");
        click(login->sendButton());
        ASSERT_TRUE(waitUntil([&] { return login->stepViews()->currentIndex() == 3; }));
        QTest::keyClicks(login->codeField(), "12345");
        click(login->verifyButton());
    }
};

struct KeyringCase {
    const char* name;
    MemoryCredentialStore::Mode mode;
};

class RunOnlyLoginTest : public SessionOnScreenTest, public ::testing::WithParamInterface<KeyringCase> {};

// A login the keyring did not keep is said on the page the user lands on, once
// the login screen has closed, and stays there for the time a long sentence needs.
TEST_P(RunOnlyLoginTest, TheNoticeShowsOnThePageTheUserLandsOn) {
    SessionTimings waits;
    waits.keyringAnswerMs = 300;  // a bus that never answers is given up on
    ScopedSessionTimings scopedWaits(waits);
    openClient(1.0, QString());  // real timings: the notice's own stay is measured against the page's load
    ASSERT_TRUE(waitUntil([&] { return sideNavItem(QStringLiteral("پروفایل")) != nullptr; }));
    keyring->setMode(GetParam().mode);

    logInThroughTheLoginScreen();
    ASSERT_TRUE(waitUntil([&] { return findShown<LoginScreen>() == nullptr; }, 10000));
    ASSERT_TRUE(hasSessionToken());
    SnackbarHost* host = SnackbarHost::of(window.get());
    ASSERT_TRUE(waitUntil([&] { return host->currentSnack() && host->currentSnack()->isVisible(); }));
    EXPECT_EQ(host->currentText(), kRunOnlyNotice);
    // Over the page, whole, inside the window.
    const QRect snack(host->currentSnack()->mapTo(window.get(), QPoint()), host->currentSnack()->size());
    EXPECT_TRUE(window->rect().contains(snack)) << snack.x() << "," << snack.y();
    // Still there once the landing page (the profile tab) has loaded its account.
    ASSERT_TRUE(waitUntil([&] {
        auto* tab = findShown<ProfileTab>();
        return tab && tab->findChild<QWidget*>(QStringLiteral("account-status-card"));
    }));
    ASSERT_NE(host->currentSnack(), nullptr);
    EXPECT_EQ(host->currentText(), kRunOnlyNotice);
    window->grab().save(testPicturePath(QStringLiteral("run_only_login_") + GetParam().name + QStringLiteral(".png")));
}

// The server's expiry, met on My playlists while the keyring refuses to remove
// the stored copy: every page follows the server, not the keyring. The lists
// page says the login expired and offers it, the profile tab is built signed
// out, the top bar offers no user menu, and the next start removes the copy.
TEST_F(SessionOnScreenTest, AnExpiryMetOnMyPlaylistsSignsEveryPageOut) {
    openClient(0.05);
    click(sideNavItem(QStringLiteral("پروفایل")));
    ProfileTab* tab = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (tab = findShown<ProfileTab>()) && tab->statusCard(); }));
    auto* topBar = findShown<shell::DesktopTopBar>();
    ASSERT_NE(topBar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return topBar->userMenuButton()->isVisible(); }));

    keyring->setFailRemovals(true);  // a locked keyring
    service.overrideRoute("/api/v2/api_playlists.php", RouteOverride::answer(200, kExpiredAnswer));
    click(tab->shortcuts()->findChild<QWidget*>(QStringLiteral("shortcut-playlists")));
    lists::MyPlaylistsScreen* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = findShown<lists::MyPlaylistsScreen>();
        return page && page->findChild<SessionExpiredView*>() && page->findChild<SessionExpiredView*>()->isVisible();
    }));
    EXPECT_FALSE(hasSessionToken());
    EXPECT_TRUE(shows(page, kExpiredText));
    for (auto* failed : page->findChildren<LoadFailedView*>()) EXPECT_FALSE(failed->isVisible());
    EXPECT_FALSE(shows(page, QStringLiteral("هیچ لیست پخشی یافت نشد.")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("new-playlist"))->isVisible());
    window->grab().save(testPicturePath(QStringLiteral("my_playlists_expired.png")));

    // Back on the profile tab: built again without the account, and the bar offers no user menu.
    AppServices::instance().navigationService->popPage();
    ASSERT_TRUE(waitUntil([&] {
        tab = findShown<ProfileTab>();
        return tab && tab->signedOutView()->isVisible() && findShown<lists::MyPlaylistsScreen>() == nullptr;
    }));
    EXPECT_EQ(tab->statusCard(), nullptr);
    EXPECT_FALSE(shows(tab, QStringLiteral("42 روز تا پایان اشتراک")));
    ASSERT_TRUE(waitUntil([&] { return topBar->bellButton()->isVisible(); }));
    EXPECT_FALSE(topBar->userMenuButton()->isVisible());

    // The stored copy is removed at the next start, never loaded.
    EXPECT_EQ(keyring->stored(kSessionTokenKey), std::optional<QString>(sample::kVipToken));
    keyring->setFailRemovals(false);
    settle(loadSessionToken());
    EXPECT_FALSE(hasSessionToken());
    EXPECT_FALSE(keyring->stored(kSessionTokenKey));

    // The page's login button opens the login over the whole shell.
    click(tab->loginButton());
    ASSERT_TRUE(waitUntil([&] { return findShown<LoginScreen>() != nullptr; }));
}

// Each page of the account whose own list answers that the login expired says
// so and offers the login, never the connection message and a retry.
TEST_F(SessionOnScreenTest, AnExpiryMetOnAnAccountListShowsTheExpiredLogin) {
    openClient(0.05);
    const struct {
        const char* name;
        QString route;
        std::string path;
    } cases[] = {
        {"my playlists", routes::playlists, "/api/v2/api_playlists.php"},
        {"followed playlists", routes::followingList, "/api/v2/api_user_playlists_feed.php"},
        {"my comments", routes::myComments, "/api/v2/api_my_comments.php"},
        {"watchlist", routes::watchlist, "/api/v2/api_watchlist_get.php"},
        {"my requests", routes::myRequests, "/api/v2/api_movie_requests.php"},
        {"tickets", routes::allTickets, "/api/v2/api_tickets.php"},
    };
    NavigationService& navigation = *AppServices::instance().navigationService;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loginWith(sample::kVipToken);
        AppServices::instance().watchlistRepository->invalidateWatchlist();
        service.overrideRoute(c.path, RouteOverride::answer(200, kExpiredAnswer));
        QWidget* page = createPage(c.route);
        ASSERT_NE(page, nullptr);
        QPointer<QWidget> shown(page);
        navigation.pushPage(page);
        ASSERT_TRUE(waitUntil([&] {
            auto* view = shown ? shown->findChild<SessionExpiredView*>() : nullptr;
            return view && view->isVisible();
        })) << service.requestsTo(c.path).size();
        EXPECT_FALSE(hasSessionToken());
        EXPECT_TRUE(shows(shown, kExpiredText));
        for (auto* failed : shown->findChildren<LoadFailedView*>()) EXPECT_FALSE(failed->isVisible());
        service.clearOverrides();
        navigation.popPage();
        ASSERT_TRUE(waitUntil([&] { return shown.isNull(); }));
    }
}

// A visitor who opens the bell is asked to log in, as the service answered,
// not told that the server cannot be reached.
TEST_F(SessionOnScreenTest, TheBellAsksAVisitorToLogIn) {
    openClient(0.05, QString());
    shell::DesktopTopBar* topBar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (topBar = findShown<shell::DesktopTopBar>()) != nullptr; }));
    auto* bell = qobject_cast<NotificationBell*>(topBar->bellButton());
    if (!bell) bell = topBar->bellButton()->findChild<NotificationBell*>();
    ASSERT_NE(bell, nullptr);
    click(bell);
    ASSERT_TRUE(waitUntil([&] { return bell->panel() && !bell->panel()->controller()->loading(); }));
    EXPECT_EQ(bell->panel()->stateText(), QStringLiteral("ابتدا وارد حساب کاربری شوید"));
    EXPECT_TRUE(shows(bell->panel(), QStringLiteral("ابتدا وارد حساب کاربری شوید")));
    // A service that cannot be reached still says so.
    click(bell);
    ASSERT_TRUE(waitUntil([&] { return !bell->isOpen(); }));
    service.overrideRoute("/api/v2/api_notifications.php", RouteOverride::dropped());
    click(bell);
    ASSERT_TRUE(waitUntil([&] { return bell->panel() && !bell->panel()->controller()->loading(); }, 10000));
    EXPECT_EQ(bell->panel()->stateText(), QStringLiteral("خطا در ارتباط با سرور"));
}

INSTANTIATE_TEST_SUITE_P(Keyrings, RunOnlyLoginTest,
                         ::testing::Values(KeyringCase{"no_service", MemoryCredentialStore::Mode::unavailable},
                                           KeyringCase{"no_answer", MemoryCredentialStore::Mode::hanging},
                                           KeyringCase{"locked", MemoryCredentialStore::Mode::failing}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
