#pragma once

#include <functional>
#include <QFuture>
#include <QObject>
#include <QPointer>

namespace shell {

class MainShellController;

// What a navigation bar's root-tab taps need from the navigation and the session.
struct NavTabActions {
    std::function<void(bool)> setMenuOpen;  // NavController.setMenuOpen
    std::function<bool(int)> isCurrentTab;  // NavController.isCurrentTab
    std::function<void()> scrollCurrentPageToTop;  // NavController.scrollCurrentPageToTop (200 ms)
    std::function<QFuture<void>(int)> switchRootTab;
    std::function<QFuture<bool>()> isLoggedIn;
    std::function<QFuture<void>()> pushLoginScreen;  // completes when the login route closes
};

// One per navigation bar: mirrors the mobile-menu flag into the navigation and
// handles that bar's root-tab taps.
class MenuOpenForwarder : public QObject {
    Q_OBJECT
public:
    MenuOpenForwarder(MainShellController* shellController, NavTabActions actions, QObject* parent = nullptr);

    bool menuOpen() const { return menuOpen_; }
    bool profileTapBusy() const { return profileTapBusy_; }

    QFuture<void> onNavTabTap(int index);
    QFuture<void> onProfileTabTap();

Q_SIGNALS:
    void changed();

private:
    void onShellChanged();
    void switchToProfileIfLoggedIn(const std::function<void()>& done);
    void failProfileTap(const QString& error);

    QPointer<MainShellController> shellController_;
    NavTabActions actions_;
    bool menuOpen_;
    bool profileTapBusy_ = false;
};

}  // namespace shell
