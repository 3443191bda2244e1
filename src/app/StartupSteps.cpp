/*
 * Binds the start-up steps to the client's real functions, each wrapped in a lambda so that
 * nothing runs until the controller calls it.
 */
#include "app/InitServices.h"
#include "app/StartupController.h"
#include "app/UpdateService.h"
#include "core/AppServices.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "features/downloads/manager/DownloadManagerService.h"

#include <QCoreApplication>

QString applicationVersionText() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(KAVORO_VERSION) : version;
}

StartupSteps defaultStartupSteps() {
    StartupSteps steps;
    steps.readVersion = [] { return applicationVersionText(); };
    steps.fetchRemoteConfig = [] { return fetchRemoteConfig(); };
    steps.loadSessionToken = [] { return loadSessionToken(); };
    steps.initServices = [] { initServices(); };
    steps.startDownloadManager = [] { downloads::startDownloadManager(); };
    // initServices is itself one of these steps, so the update service is looked up at each call
    // and not while the steps are put together.
    useUpdateService(steps, []() -> UpdateService& { return *AppServices::instance().updateService; });
    return steps;
}
