/*
 * Loads the notification switches, holds the edits made on the page and sends them back. Loading
 * and saving are both asynchronous chains that first ask whether the user is logged in, handle
 * failures, and end in a common step that clears the busy flag and emits changed(). The flags tie
 * the two together: a save during a load is postponed, and a save without loaded switches sends
 * nothing and starts a new load.
 */
#include "features/account/settings/NotificationSettingsController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "features/account/settings/SettingsService.h"
#include "features/player/external/ExternalLauncher.h"

namespace account {

NotificationSettingsController::NotificationSettingsController(const Dependencies& deps, MessageSink onMessage,
                                                               QObject* parent)
    : QObject(parent), service_(*deps.settings), account_(*deps.account), onMessage_(std::move(onMessage)) {
    reloadNotificationSettings();
}

QString NotificationSettingsController::notLoadedMessage() {
    return QStringLiteral(
        "تنظیمات اعلان‌ها از سرور دریافت نشد؛ دوباره تلاش کنید.");
}

void NotificationSettingsController::reloadNotificationSettings() {
    // After a failed load this brings the loading state back before the retry. On the call from
    // the constructor loading_ is already true, so no signal is needed.
    if (error_) {
        error_ = false;
        loading_ = true;
        Q_EMIT changed();
    }
    account_.isLoggedIn()
        .then(this,
              [this](bool loggedIn) -> QFuture<void> {
                  // Logged out, the chain ends without an error and with loaded_ still false, so
                  // the page shows the default switches.
                  if (!loggedIn) return QtFuture::makeReadyFuture();
                  return service_.fetchNotificationSettings().then(this, [this](const NotificationSettings& s) {
                      settings_ = s;
                      loaded_ = true;
                  });
              })
        .unwrap()
        .onFailed(this,
                  [this](const std::exception& e) {
                      // The error is handled here, so the chain goes on to the final step. The
                      // second handler takes whatever is not a std::exception.
                      error_ = true;
                      logLine(QStringLiteral("Error fetching notif settings: ") + player::describeLaunchError(e));
                  })
        .onFailed(this,
                  [this] {
                      error_ = true;
                      logLine(QStringLiteral("Error fetching notif settings: unknown error"));
                  })
        .then(this, [this] {
            // Runs after success, failure and the logged-out case alike. loading_ must be false
            // before the postponed save is submitted, or that save would only postpone itself
            // again.
            loading_ = false;
            Q_EMIT changed();
            if (saveAfterLoad_) {
                saveAfterLoad_ = false;
                submitNotificationSettings();
            }
        });
}

void NotificationSettingsController::updateNotificationSettings(const NotificationSettings& settings) {
    settings_ = settings;
    Q_EMIT changed();
}

// Goes back to the struct's defaults in memory; the server keeps its values until a submit.
void NotificationSettingsController::resetNotificationSettings() {
    settings_ = NotificationSettings{};
    Q_EMIT changed();
}

void NotificationSettingsController::submitNotificationSettings() {
    if (isSaving_) return;
    if (loading_) {
        // A flag and not a counter: several requests during one load become a single save.
        saveAfterLoad_ = true;
        return;
    }
    // Set before the login check starts, so a second press during it is already ignored.
    isSaving_ = true;
    Q_EMIT changed();
    account_.isLoggedIn()
        .then(this,
              [this](bool loggedIn) -> QFuture<void> {
                  if (!loggedIn) return QtFuture::makeReadyFuture();
                  if (!loaded_) {
                      // Defaults must never overwrite switches the server holds.
                      if (onMessage_) onMessage_(notLoadedMessage());
                      // Posted to the event loop, so the new load starts after this step of the
                      // save chain has returned and not inside it.
                      QMetaObject::invokeMethod(
                          this, [this] { reloadNotificationSettings(); }, Qt::QueuedConnection);
                      return QtFuture::makeReadyFuture();
                  }
                  // Reads settings_ now, after the login check, so an edit made since the button
                  // press is sent as well.
                  return service_.saveNotificationSettings(settings_).then(this, [this] {
                      if (onMessage_) onMessage_(QStringLiteral("تنظیمات اعلانات با موفقیت ذخیره شد."));
                  });
              })
        .unwrap()
        .onFailed(this,
                  [](const std::exception& e) {
                      // Save failures are logged without a message on the page. Handling them lets
                      // the last step run and clear isSaving_.
                      logLine(QStringLiteral("Error saving notif settings: ") + player::describeLaunchError(e));
                  })
        .onFailed(this, [] { logLine(QStringLiteral("Error saving notif settings: unknown error")); })
        .then(this, [this] {
            isSaving_ = false;
            Q_EMIT changed();
        });
}

}  // namespace account
