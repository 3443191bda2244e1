#pragma once

#include "ui/navigation/ShellSurfaces.h"

#include <functional>
#include <memory>
#include <QFuture>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class NavigationService;
class Navigator;

namespace shell {

class BlurBarrier;
class DesktopSideNav;
class DesktopTopBar;
class FilterPanelOverlay;
class MainShellController;
class MobileBottomNav;
class MobileMenuPage;
class RootTabShell;
class ScrollToTopButton;
class ShellBackHandler;
class UserDashboardMenu;
class WindowCloseGuard;

// The client's frame after the splash: the nested navigator whose first route
// is the root tab shell, the side navigation (desktop) or the bottom bar and
// mobile menu (other layouts), the top bar, and the overlays (scroll-to-top,
// filter panel, user dashboard), with the back handling and the logout.
class MainShell : public QWidget {
    Q_OBJECT
public:
    // What the shell needs from elsewhere; tests replace single entries.
    struct Hooks {
        std::function<void()> quitApplication;  // closes the window (ends the run)
        std::function<QFuture<void>()> clearSession;
        std::function<QFuture<void>(const QString&)> restoreSessionToken;
    };
    static Hooks defaultHooks();

    MainShell(NavigationService& navigation, int initialTab, QWidget* parent = nullptr);
    MainShell(NavigationService& navigation, int initialTab, Hooks hooks, QWidget* parent = nullptr);
    ~MainShell() override;

    MainShellController* shellController() const { return shellController_; }
    ShellBackHandler* backHandler() const { return backHandler_.get(); }
    Navigator* nestedNavigator() const { return nested_; }
    RootTabShell* rootTabShell() const;
    DesktopTopBar* topBar() const { return topBar_; }
    DesktopSideNav* sideNav() const { return sideNav_; }
    MobileBottomNav* bottomNav() const { return bottomNav_; }
    MobileMenuPage* mobileMenu() const { return mobileMenu_; }
    UserDashboardMenu* dashboardMenu() const { return dashboard_; }
    ScrollToTopButton* scrollToTopButton() const { return scrollTop_; }
    FilterPanelOverlay* filterPanel() const { return filterOverlay_; }
    BlurBarrier* filterBarrier() const { return filterBarrier_; }
    BlurBarrier* menuBarrier() const { return menuBarrier_; }
    QWidget* pageArea() const { return pageArea_; }
    bool isDesktopLayout() const { return desktop_; }

    // The search results of a text and, from the filter panel, its query pairs in order.
    void openSearchResults(const QString& query, const FilterQueryPairs& filter = {});
    void applyFilterFromPanel(const FilterQueryPairs& filter);
    void onDashboardMenuSelected(const QString& label);
    void confirmLogout();
    // Clears the session (which drops the watchlist) and returns to the home
    // tab. When the session cannot be cleared the user stays logged in and a
    // snackbar says so.
    QFuture<void> performLogout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refresh();
    void relayout();
    void updateScrollToTop();
    void installRouteBackHandler();

    NavigationService& navigation_;
    Hooks hooks_;
    MainShellController* shellController_ = nullptr;
    std::unique_ptr<ShellBackHandler> backHandler_;
    WindowCloseGuard* closeGuard_ = nullptr;  // the close button asks the exit question
    QWidget* pageArea_ = nullptr;
    Navigator* nested_ = nullptr;
    QPointer<RootTabShell> rootTabShell_;
    ScrollToTopButton* scrollTop_ = nullptr;
    DesktopTopBar* topBar_ = nullptr;
    BlurBarrier* filterBarrier_ = nullptr;
    FilterPanelOverlay* filterOverlay_ = nullptr;
    BlurBarrier* menuBarrier_ = nullptr;
    UserDashboardMenu* dashboard_ = nullptr;
    DesktopSideNav* sideNav_ = nullptr;
    MobileBottomNav* bottomNav_ = nullptr;
    MobileMenuPage* mobileMenu_ = nullptr;
    bool desktop_ = true;
    bool lastFilterOpen_ = false;
    bool lastMenusOpen_ = false;
    QPointer<QObject> watchedScroll_;
    QMetaObject::Connection scrollConn_;
};

// The splash's hand-over: the main shell on `initialTab` over the given navigation.
QWidget* createMainShell(NavigationService& navigation, int initialTab);

}  // namespace shell
