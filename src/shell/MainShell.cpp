/*
 * Puts the shell together from page area, top bar, side and bottom navigation, menus and filter
 * panel, and keeps them in step. The state lives in MainShellController and NavController; their
 * change signals, like those of the nested navigator and the session, lead to refresh(), which
 * pushes the whole current state into the widgets. Taps go the other way, as calls on the
 * controllers. relayout() handles geometry and ends in refresh(). The back handler is made before
 * build() and the signals are connected after it, so that no refresh meets half-built widgets.
 */
#include "shell/MainShell.h"

#include "core/Log.h"
#include "core/Session.h"
#include "shell/BlurBarrier.h"
#include "shell/DesktopSideNav.h"
#include "shell/DesktopTopBar.h"
#include "shell/FilterPanelOverlay.h"
#include "shell/LogoutDialog.h"
#include "shell/MainShellController.h"
#include "shell/MainShellMenuActions.h"
#include "shell/MainShellNavigation.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "shell/MobileBottomNav.h"
#include "shell/MobileMenuPage.h"
#include "shell/RootTabShell.h"
#include "shell/ScrollToTopButton.h"
#include "shell/ShellBackExitDialog.h"
#include "shell/ShellBackHandler.h"
#include "shell/UserDashboardMenu.h"
#include "shell/WindowCloseGuard.h"
#include "ui/components/ControlsUnder.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/BackGesture.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/ScrollController.h"

#include <memory>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QTimer>

namespace shell {

namespace {
const QString kLogoutFailed = QStringLiteral("خطا در خروج از حساب کاربری. دوباره تلاش کنید.");
}

MainShell::Hooks MainShell::defaultHooks() {
    Hooks h;
    h.clearSession = [] { return clearSession(); };
    h.restoreSessionToken = [](const QString& token) { return restoreSessionToken(token); };
    return h;
}

MainShell::MainShell(NavigationService& navigation, int initialTab, QWidget* parent)
    : MainShell(navigation, initialTab, defaultHooks(), parent) {}

MainShell::MainShell(NavigationService& navigation, int initialTab, Hooks hooks, QWidget* parent)
    : QWidget(parent), navigation_(navigation), hooks_(std::move(hooks)) {
    // A caller may set only some hooks; the empty ones are filled in, so later code calls them
    // unchecked. The quit hook needs this shell's window, which is why it is made here and not in
    // defaultHooks().
    const Hooks defaults = defaultHooks();
    if (!hooks_.clearSession) hooks_.clearSession = defaults.clearSession;
    if (!hooks_.restoreSessionToken) hooks_.restoreSessionToken = defaults.restoreSessionToken;
    if (!hooks_.quitApplication) {
        QPointer<MainShell> self(this);
        hooks_.quitApplication = [self] {
            if (self && self->window()) self->window()->close();
        };
    }
    setObjectName(QStringLiteral("main-shell"));
    setLayoutDirection(Qt::RightToLeft);

    // Set before build(), which creates the tab shell and the dashboard from the controller's
    // current state.
    navigation_.navController().startOnTab(initialTab);
    shellController_ = new MainShellController(this);
    // These functions look up nested_, topBar_ and closeGuard_ when they are called. None of the
    // three exists yet at this point, so they must not be captured by value.
    ShellBackHandler::Hooks back;
    back.nestedCanPop = [this] { return nested_ && nested_->canPop(); };
    back.popNested = [this] { navigation_.popPage(); };
    back.maybePopNested = [this] {
        if (nested_) nested_->maybePop();
    };
    back.confirmExitApp = [this] { return showExitAppDialog(this); };
    back.returnToSearchField = [this] { return topBar_ && topBar_->returnFocusToField(); };
    back.quitApplication = [this] {
        // Must come first: the default quit hook closes the window, and the guard would meet that
        // close with the exit question again.
        closeGuard_->allowClose();
        hooks_.quitApplication();
    };
    backHandler_ = std::make_unique<ShellBackHandler>(shellController_, this, back);
    // The guard gets the same two functions as the back handler, so leaving by a back request and
    // by closing the window ask the same question and end the same way.
    closeGuard_ = new WindowCloseGuard(this, back.confirmExitApp, back.quitApplication);

    build();
    connect(shellController_, &MainShellController::changed, this, &MainShell::refresh);
    connect(&navigation_.navController(), &NavController::changed, this, &MainShell::refresh);
    connect(nested_, &Navigator::routePushed, this, &MainShell::refresh);
    connect(nested_, &Navigator::routePopped, this, &MainShell::refresh);
    connect(nested_, &Navigator::transitionFinished, this, &MainShell::refresh);
    // A page pushed over another may keep the page key, and with it the scroll position, of the page under
    // it (a form opened from the profile): the bar's backdrop is taken again once the new page is in place.
    auto retakeBackdrop = [this] {
        if (topBar_->backgroundValue() > 0) topBar_->scheduleBackdropRefresh();
    };
    connect(nested_, &Navigator::routePushed, topBar_, retakeBackdrop);
    connect(nested_, &Navigator::routePopped, topBar_, retakeBackdrop);
    connect(nested_, &Navigator::transitionFinished, topBar_, retakeBackdrop);
    // The user menu follows the session: an expiry takes it away, open or not.
    connect(&SessionRevision::instance(), &SessionRevision::changed, this, [this] {
        if (!hasSessionToken() && shellController_->dashboardOpen()) shellController_->closeMenus();
        refresh();
    });
    BackGesture::install();
    // Brings the widgets to the state that was set before the signals were connected.
    refresh();
}

// The signals are cut before nested_ is deleted, because tearing down its pages could otherwise
// call refresh() on a shell that is half gone. Setting nested_ to null afterwards makes refresh()
// and the back hooks do nothing if they are still reached.
MainShell::~MainShell() {
    disconnect(&navigation_.navController(), nullptr, this, nullptr);
    disconnect(shellController_, nullptr, this, nullptr);
    disconnect(nested_, nullptr, this, nullptr);
    disconnect(&SessionRevision::instance(), nullptr, this, nullptr);
    // The kept pages unregister while the navigation still stands.
    delete nested_;
    nested_ = nullptr;
}

RootTabShell* MainShell::rootTabShell() const { return rootTabShell_; }

// Widgets made on pageArea_ share its space and are stacked by refresh(). Side navigation, mobile
// menu and bottom navigation are children of the shell itself: the first stands beside the page
// area, the other two lie over it.
void MainShell::build() {
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("page-area"));

    nested_ = new Navigator(NavigationService::nestedNavigatorKey(), pageArea_);
    nested_->setObjectName(QStringLiteral("nested-navigator"));
    nested_->addObserver(NavigationService::routeObserver());
    rootTabShell_ = new RootTabShell(navigation_.navController());
    nested_->push(buildPageRoute(rootTabShell_, AnimationType::fade));

    scrollTop_ = new ScrollToTopButton(pageArea_);
    scrollTop_->setOnTap([this] { navigation_.navController().scrollCurrentPageToTop(); });

    DesktopTopBar::Callbacks cb;
    cb.onUserMenu = [this] { shellController_->toggleDashboard(); };
    cb.onOpenSearch = [this] { shellController_->setSearchOpen(true); };
    cb.onCloseSearch = [this] { shellController_->setSearchOpen(false); };
    cb.onOpenFilter = [this] { shellController_->setFilterPanelOpen(true); };
    cb.onSubmitSearch = [this](const QString& q) { openSearchResults(q); };
    cb.onBack = [this] { backHandler_->handleShellBack(); };
    // Starts with default values; the first refresh() hands over the real ones.
    topBar_ = new DesktopTopBar(DesktopTopBar::Values{}, cb, pageArea_);
    topBar_->setBackdropSource(nested_);

    filterBarrier_ = new BlurBarrier(10, 0.4, pageArea_);
    filterBarrier_->setObjectName(QStringLiteral("filter-barrier"));
    filterBarrier_->setOnTap([this] { shellController_->setFilterPanelOpen(false); });
    filterOverlay_ = new FilterPanelOverlay(pageArea_);
    filterOverlay_->setOnClose([this] { shellController_->setFilterPanelOpen(false); });
    filterOverlay_->setOnApply([this](const FilterQueryPairs& f) { applyFilterFromPanel(f); });
    menuBarrier_ = new BlurBarrier(5, 0.3, pageArea_);
    menuBarrier_->setObjectName(QStringLiteral("menu-barrier"));
    menuBarrier_->setOnTap([this] { shellController_->closeMenus(); });
    dashboard_ = new UserDashboardMenu(
        shellController_->dashboardController(), [this](const QString& label) { onDashboardMenuSelected(label); },
        dashboardSelectionFor(navigation_.navController().currentPageKey(),
                              navigation_.navController().currentPageTitle()),
        pageArea_);

    sideNav_ = new DesktopSideNav(shellController_, navigation_, this);
    mobileMenu_ = new MobileMenuPage(
        shellController_->mobileMenuController(), [this] { shellController_->closeMenus(); }, navigation_, this);
    bottomNav_ = new MobileBottomNav(shellController_, navigation_, this);
    SnackbarHost::keepClearOf(bottomNav_);
}

// Runs after every signal and every relayout, often with nothing changed. The costly steps are
// therefore guarded by remembered state: the scroll connection by watchedScroll_, the filter panel
// by lastFilterOpen_, the menu barrier by lastMenusOpen_.
void MainShell::refresh() {
    if (!nested_) return;
    NavController& nav = navigation_.navController();
    DesktopTopBar::Values v;
    v.scrolledPast50 = nav.scrolledPast50();
    v.searchOpen = shellController_->searchOpen();
    v.isProfilePage = nav.currentPageKey() == QStringLiteral("profile");
    v.signedIn = hasSessionToken();
    // The bar offers its back button only in the desktop layout, however deep the page stack is.
    v.canGoBack = desktop_ && backHandler_->canGoBack();
    topBar_->setValues(v);
    // The bar's blurred backdrop follows the scrolling of the page on top.
    ScrollController* scroll = nav.currentScrollController();
    // At most one scroll connection exists at a time: the old one is cut before the new one is
    // made, and a page without a scroll controller leaves none. watchedScroll_ is a guarded
    // pointer, so a controller that has been destroyed compares as null.
    if (scroll != watchedScroll_.data()) {
        disconnect(scrollConn_);
        watchedScroll_ = scroll;
        if (scroll)
            scrollConn_ = connect(scroll, &ScrollController::scrolled, topBar_, [this] {
                if (topBar_->backgroundValue() > 0) topBar_->scheduleBackdropRefresh();
                updateScrollToTop();
            });
        // A new page on top: the bar's backdrop shows it, never the page it covered.
        if (topBar_->backgroundValue() > 0) topBar_->scheduleBackdropRefresh();
    }
    updateScrollToTop();

    const bool filterOpen = shellController_->filterPanelOpen();
    if (filterOpen != lastFilterOpen_) {
        // Remembered before acting, so a refresh set off by one of the steps below does not run
        // them a second time.
        lastFilterOpen_ = filterOpen;
        if (filterOpen)
            filterBarrier_->showOver(pageArea_);
        else
            filterBarrier_->hide();
        // Comes before openScope(), which is to hold the focus in the panel: the overlay builds
        // the panel only on opening.
        filterOverlay_->setOpen(filterOpen);
        // The open panel holds the focus and the clicks; its barrier's tap closes it.
        if (filterOpen)
            OverlayLayer::of(this)->openScope(filterOverlay_, {filterBarrier_});
        else
            OverlayLayer::of(this)->closeScope(filterOverlay_);
    }
    // Both menus share one barrier, so going straight from one to the other leaves it standing.
    const bool menusOpen = shellController_->mobileMenuOpen() || shellController_->dashboardOpen();
    if (menusOpen != lastMenusOpen_) {
        lastMenusOpen_ = menusOpen;
        if (menusOpen)
            menuBarrier_->showOver(pageArea_);
        else
            menuBarrier_->hide();
    }
    // The open menu holds the focus and the clicks, as every modal layer does; only the bottom
    // bar, which floats over the menus, still switches the tabs (and closes the menus).
    OverlayLayer* layer = OverlayLayer::of(this);
    if (shellController_->dashboardOpen())
        layer->openScope(dashboard_, {menuBarrier_, bottomNav_});
    else
        layer->closeScope(dashboard_);
    if (shellController_->mobileMenuOpen())
        layer->openScope(mobileMenu_, {menuBarrier_, bottomNav_});
    else
        layer->closeScope(mobileMenu_);
    dashboard_->setSelected(dashboardSelectionFor(nav.currentPageKey(), nav.currentPageTitle()));
    // Stacking, bottom to top.
    scrollTop_->raise();
    // The widget raised last is on top. Each barrier is raised just before what it belongs to, so
    // it covers the page and the top bar but not its own panel or menu.
    topBar_->raise();
    filterBarrier_->raise();
    filterOverlay_->raise();
    menuBarrier_->raise();
    dashboard_->raise();
}

// The button stays away while any part of it would lie over one of the page's
// controls (a download button, a tile, the comment send button): it never covers one nor takes its presses.
void MainShell::updateScrollToTop() {
    const bool wanted = navigation_.navController().showScrollToTop();
    bool overControl = false;
    if (wanted) {
        // The widget is the square itself (its glow is an underlay of its own).
        const QRect square = scrollTop_->geometry();
        // The button is a child of the page area, while the controls are looked up in the nested
        // navigator, so the square is moved into the navigator's coordinates. The search runs only
        // while the button is wanted at all.
        overControl = anyControlUnder(nested_, QRect(nested_->mapFrom(pageArea_, square.topLeft()), square.size()));
    }
    scrollTop_->setShown(wanted && !overControl);
}

void MainShell::relayout() {
    const bool desktop = isDesktop(this);
    if (desktop != desktop_) {
        // Stored before the menu is closed, because closing it can run refresh(), which reads
        // desktop_. The mobile menu is not shown in the desktop layout, so left open it would keep
        // its barrier and focus scope in force.
        desktop_ = desktop;
        if (desktop_ && shellController_->mobileMenuOpen()) shellController_->closeMobileMenu();
    }
    const QRect all = rect();
    sideNav_->setVisible(desktop_);
    bottomNav_->setVisible(!desktop_);
    if (desktop_) {
        // QRect::right() is one less than left plus width, hence the + 1: in a shell 1200 wide it
        // is 1199, and the navigation starts at 1200 minus its own width. The page area takes what
        // is left of it, and never a negative width.
        sideNav_->setGeometry(all.right() + 1 - DesktopSideNav::kWidth, 0, DesktopSideNav::kWidth, all.height());
        pageArea_->setGeometry(0, 0, qMax(0, all.width() - DesktopSideNav::kWidth), all.height());
        mobileMenu_->hide();
    } else {
        pageArea_->setGeometry(all);
        mobileMenu_->place(all);
        bottomNav_->place(all, 0);
        mobileMenu_->raise();
        bottomNav_->raise();
    }
    const QRect area = pageArea_->rect();
    nested_->setGeometry(area);
    // Goes before setGeometry(): it fixes the bar's height for the layout class, and a height
    // still fixed for the other class would hold back the new one.
    topBar_->setDesktop(desktop_);
    topBar_->setGeometry(0, 0, area.width(), qRound(DesktopTopBar::barHeight(desktop_, devicePixelRatioF())));
    scrollTop_->place(area, desktop_, 0);
    filterBarrier_->setGeometry(area);
    menuBarrier_->setGeometry(area);
    filterOverlay_->place(area, 0);
    dashboard_->place(area);
    // The sizes are final now, so the state is applied again, among it the check of which controls
    // lie under the scroll button.
    refresh();
}

void MainShell::resizeEvent(QResizeEvent*) { relayout(); }

void MainShell::showEvent(QShowEvent*) {
    // Done on showing, not in the constructor, because the shell finds its route only after it has
    // been put into a navigator. Without a route nothing is installed, and the next show tries
    // again.
    installRouteBackHandler();
    relayout();
}

void MainShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kBackground));
}

// The shell refuses to be popped: a back request addressed to its route runs
// the shell's back handling instead.
void MainShell::installRouteBackHandler() {
    PageRoute* route = Navigator::modalRouteOf(this);
    if (!route) return;
    QPointer<MainShell> self(this);
    route->setBackHandler([self] {
        if (self) self->backHandler_->handleBackGesture();
        return true;
    });
}

void MainShell::openSearchResults(const QString& query, const FilterQueryPairs& filter) {
    // Closing the search first also empties the field and takes the results panel down before the
    // new page comes up.
    shellController_->setSearchOpen(false);
    navigation_.pushPage(shellpages::searchResults(query, filter));
}

void MainShell::applyFilterFromPanel(const FilterQueryPairs& filter) {
    shellController_->setFilterPanelOpen(false);
    // An empty query: here the filter pairs alone describe the search.
    openSearchResults(QString(), filter);
}

// A choice comes from the open dashboard, so the toggle closes it. The action waits for the set
// delay, and label, session and page are looked up only then. With the shell as the timer's
// context, the action is dropped if the shell is destroyed meanwhile.
void MainShell::onDashboardMenuSelected(const QString& label) {
    shellController_->toggleDashboard();
    QTimer::singleShot(mainShellTimings().dashboardActionMs, this, [this, label] {
        const std::optional<MenuAction> action = menuActionFor(label);
        // An unknown label gives an empty optional, which equals no action and falls through to
        // the page lookup. The navigator emptied here is the one that holds the shell, not
        // nested_.
        if (action == MenuAction::dashboard) {
            if (Navigator* holder = Navigator::of(this)) holder->popUntilFirst();
            return;
        }
        // After an expired login, an entry that needs the account asks for a login first.
        const bool local = label == QStringLiteral("تنظیمات دانلود") || label == QStringLiteral("تنظیمات پخش کننده");
        // Stands after the dashboard case, which needs no session, and before the logout case:
        // choosing logout without a session leads to the login screen instead of the confirmation.
        if (!local && !hasSessionToken()) {
            pushLoginScreen(navigation_);
            return;
        }
        if (action == MenuAction::logout) {
            confirmLogout();
            return;
        }
        if (const std::optional<PageBuilder> page = dashboardPageFor(label)) navigation_.pushPage((*page)());
    });
}

void MainShell::confirmLogout() {
    // The dialog may be answered after the shell is gone. It then gets a finished future, so the
    // one returned by show() can finish too.
    QPointer<MainShell> self(this);
    LogoutDialog::show(this, [self]() -> QFuture<void> {
        if (!self) return QtFuture::makeReadyFuture();
        return self->performLogout();
    });
}

// The returned future finishes after success, failure and cancellation alike. A failure is told to
// the user by a message and not to the caller.
QFuture<void> MainShell::performLogout() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // Read before clearSession() runs, since afterwards the token may no longer be there to
    // restore.
    const std::optional<QString> previousToken = sessionToken();
    QPointer<MainShell> self(this);
    auto onSuccess = [self, promise] {
        if (self) self->navigation_.switchRootTab(2);
        promise->finish();
    };
    // A session that could not be cleared stays in force, in memory as in the
    // store, and the user is told instead of being shown a false logout.
    auto onFailure = [self, promise, previousToken](const QString& reason) {
        logLine(QStringLiteral("Logout failed: ") + reason);
        if (self) {
            // Restored only if there was a token: an absent or empty one would not bring back a
            // session.
            if (previousToken && !previousToken->isEmpty()) self->hooks_.restoreSessionToken(*previousToken);
            showSnack(self, kLogoutFailed);
        }
        promise->finish();
    };
    QFuture<void> cleared;
    // Clearing can fail in two ways: by throwing before there is a future, caught here, or later
    // through the future, handled by the chain below.
    try {
        cleared = hooks_.clearSession();
    } catch (const std::exception& e) {
        onFailure(QString::fromUtf8(e.what()));
        return done;
    }
    // The shell as context makes these handlers run in its thread, which they need because they
    // touch widgets. The handler for std::exception comes first and supplies the reason; the one
    // without an argument catches other types. Once the first has dealt with a failure, the second
    // is skipped, so the promise is not finished twice.
    cleared.then(this, onSuccess)
        .onFailed(this, [onFailure](const std::exception& e) { onFailure(QString::fromUtf8(e.what())); })
        .onFailed(this, [onFailure] { onFailure(QStringLiteral("unknown error")); })
        .onCanceled([promise] { promise->finish(); });
    return done;
}

// The shell is made without a parent, so the caller has to take ownership of it.
QWidget* createMainShell(NavigationService& navigation, int initialTab) {
    return new MainShell(navigation, initialTab);
}

}  // namespace shell
