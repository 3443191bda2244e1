#pragma once

#include "app/MainWindow.h"
#include "app/RootApp.h"
#include "app/SplashHandOver.h"
#include "core/AppServices.h"

#include <memory>
#include <QVBoxLayout>
#include <QWidget>

// The client's window as it is after the splash: the root app with the main
// shell, 1280 x 760, registered as the main window and shown. The services
// are the app's own (initServices() ran).
inline std::unique_ptr<QWidget> openClientWindow() {
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 760);
    WindowService::instance().setMainWindow(window.get());
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new RootApp([] { return mainShellFactory()(*AppServices::instance().navigationService, kSplashHandOverTab); },
                    window.get()));
    window->show();
    return window;
}
