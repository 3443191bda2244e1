#pragma once

#include "app/InitServices.h"
#include "app/MainWindow.h"
#include "app/RootApp.h"
#include "app/SplashHandOver.h"
#include "core/AppServices.h"
#include "features/account/AccountTestFixture.h"
#include "shell/MainShell.h"
#include "support/ClientWindow.h"
#include "ui/foundation/NavigationTimings.h"

#include <memory>
#include <QVBoxLayout>
#include <QWidget>

// The whole client as it runs after the splash: the app's own services and
// pages over the local service, a VIP session (or the session of `token`; none
// when empty), and the main shell in a window of 1280 x 760 with animations at
// `playbackScale`.
class WholeClientTest : public CoreServiceTest {
protected:
    void openClient(double playbackScale, const QString& token = sample::kVipToken) {
        initServices();
        if (!token.isEmpty()) loginWith(token);
        NavigationTimings fast;
        fast.playbackScale = playbackScale;
        timings = std::make_unique<ScopedNavigationTimings>(fast);
        window = openClientWindow();
    }
    void TearDown() override {
        if (window) {
            window.reset();
            WindowService::instance().setMainWindow(nullptr);
            pumpEvents(50);
        }
        CoreServiceTest::TearDown();
    }

    // The client's main shell once it stands with its root tabs (after openClient); null if it never did.
    shell::MainShell* waitForShell() {
        shell::MainShell* shell = nullptr;
        const bool standing =
            waitUntil([&] { return (shell = findShown<shell::MainShell>()) && shell->rootTabShell(); }, 20000);
        return standing ? shell : nullptr;
    }

    // The first shown widget of type T in the window.
    template <typename T>
    T* findShown() const {
        for (T* w : window->findChildren<T*>())
            if (w->isVisible()) return w;
        return nullptr;
    }

    ScopedPreferences prefs;
    std::unique_ptr<ScopedNavigationTimings> timings;
    std::unique_ptr<QWidget> window;
};
