#pragma once

#include <QObject>

class ShellAnimationController;

namespace shell {

// Open/closed state of the shell's search row, filter panel, mobile menu and
// user dashboard, with the slides of the two menus. The mobile menu and the
// dashboard are never open together.
class MainShellController : public QObject {
    Q_OBJECT
public:
    explicit MainShellController(QObject* parent = nullptr);
    ~MainShellController() override;

    bool searchOpen() const { return searchOpen_; }
    bool filterPanelOpen() const { return filterPanelOpen_; }
    bool mobileMenuOpen() const { return mobileMenuOpen_; }
    bool dashboardOpen() const { return dashboardOpen_; }

    // 0 = waiting off-screen (1.5 panel widths to the right), 1 = in place.
    ShellAnimationController* mobileMenuController() const { return mobileMenuController_; }
    ShellAnimationController* dashboardController() const { return dashboardController_; }
    // Horizontal offset of each panel in fractions of its width (1.5 .. 0).
    double mobileMenuSlideOffset() const;
    double dashboardSlideOffset() const;

    void setSearchOpen(bool open);
    void setFilterPanelOpen(bool open);
    void toggleDashboard();
    void toggleMobileMenu();
    void closeMobileMenu();
    void closeDashboard();
    void closeMenus();

Q_SIGNALS:
    void changed();

private:
    bool searchOpen_ = false;
    bool filterPanelOpen_ = false;
    bool mobileMenuOpen_ = false;
    bool dashboardOpen_ = false;
    ShellAnimationController* mobileMenuController_;
    ShellAnimationController* dashboardController_;
};

}  // namespace shell
