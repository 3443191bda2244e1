/*
 * Puts a complete main shell in a shown window for widget tests and resets the process-wide state
 * it touches afterwards. The constructor installs timings, placeholder pages, right-to-left layout
 * and an in-memory credential store before it creates the shell, then waits for the window to
 * settle. Tests drive the shell through the harness and call settle() after an action before they
 * read positions or route depths. Two free helpers click a widget's centre and save a picture of
 * it.
 */
#pragma once

#include "app/RegisterPages.h"
#include "core/CredentialStore.h"
#include "core/Session.h"
#include "core/WatchlistRepository.h"
#include "shell/MainShell.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "support/SettledWindow.h"
#include "ui/components/PlaceholderPages.h"
#include "ui/navigation/NavTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <QTest>

// A window of the given size with the root navigator, the main shell pushed on
// it as its first route, fast animations and an in-memory credential store.
class ShellHarness {
public:
    // With fast false neither timing scope is created, so the shell keeps the timings already in
    // force; the test that measures a real tab switch needs this.
    explicit ShellHarness(QSize size = QSize(1400, 800), bool fast = true) {
        if (fast) {
            shell::MainShellTimings t;
            t.menuSlideMs = t.dashboardActionMs = t.tabSwitchMs = t.backAreaMs = t.topBarFadeMs = 20;
            t.loginFadeMs = t.scrollButtonMs = t.filterFadeMs = t.navHighlightMs = 20;
            shellTimings = std::make_unique<shell::ScopedMainShellTimings>(t);
            NavigationTimings n;
            n.playbackScale = 0.02;
            navTimings = std::make_unique<ScopedNavigationTimings>(n);
        }
        registerPlaceholderPages();
        savedDirection = QGuiApplication::layoutDirection();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);  // as the client runs
        auto memory = std::make_unique<MemoryCredentialStore>();
        // Taken before the move below, which hands over ownership and leaves the unique_ptr null.
        store = memory.get();
        setCredentialStore(std::move(memory));
        resetSessionForTests();

        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        root = new Navigator(NavigationService::rootNavigatorKey(), window.get());
        layout->addWidget(root);
        shell::MainShell::Hooks hooks;
        hooks.quitApplication = [this] { ++quitRequests; };
        shell = new shell::MainShell(service, 2, hooks);
        root->push(buildPageRoute(shell, AnimationType::fade));
        window->show();
        // EXPECT, not ASSERT: a fatal assertion returns from its function, which does not compile
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    ~ShellHarness() {
        // Members are destroyed only after this body, so without the explicit reset the window
        // would still be alive while the session, store, pages and direction change below.
        window.reset();
        pumpEvents(1);
        resetSessionForTests();
        setCredentialStore(std::make_unique<MemoryCredentialStore>());
        registerAppPages();
        QGuiApplication::setLayoutDirection(savedDirection);
    }

    NavController& nav() { return scoped.nav; }
    Navigator* nested() { return shell->nestedNavigator(); }
    // Until the shell's fades, slides and page transitions have ended.
    void settle(int = 0) { EXPECT_TRUE(waitForSettledWindow(window.get())); }
    void logIn() {
        auto f = saveSessionToken(QStringLiteral("token-1"));
        waitForFuture(f);
        settle(30);
        // Read last, so that changes caused by the login itself are not counted: with revision 3
        // here and 5 later, watchlistInvalidations() gives 2.
        watchlistAtLogin = watchlist.revision();
    }
    // How often a watchlist that follows the session, as the app's does, was dropped since logIn().
    int watchlistInvalidations() const { return watchlist.revision() - watchlistAtLogin; }
    QString topKey() { return nav().currentPageKey(); }

    ScopedPreferences prefs;
    std::unique_ptr<shell::ScopedMainShellTimings> shellTimings;
    std::unique_ptr<ScopedNavigationTimings> navTimings;
    ScopedNavController scoped;
    // Must stay below scoped, whose controller it is initialized with.
    NavigationService service{scoped.nav};
    MemoryCredentialStore* store = nullptr;
    std::unique_ptr<QWidget> window;
    Navigator* root = nullptr;
    shell::MainShell* shell = nullptr;
    Qt::LayoutDirection savedDirection = Qt::LeftToRight;
    int quitRequests = 0;
    WatchlistRepository watchlist{nullptr};
    int watchlistAtLogin = 0;
};

// A null widget fails the test but returns only from this helper; the calling test goes on.
inline void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

inline void savePicture(QWidget* w, const QString& name) { w->grab().save(picturePath(name)); }
