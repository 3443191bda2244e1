/*
 * Loads the account on construction and on each retry, stores the answer and reports every state
 * change through changed(), until dispose() ends it.
 */
#include "features/account/profile/ProfileTabController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "features/account/common/AsyncSteps.h"

namespace account {

// Integer division drops the remaining minutes: 119 gives "1 ساعت".
QString formatWatchTime(qint64 minutes) {
    if (minutes >= 60) return QString::number(minutes / 60) + QStringLiteral(" ساعت");
    return QString::number(minutes) + QStringLiteral(" دقیقه");
}

ProfileTabController::ProfileTabController(Dependencies deps, QObject* parent)
    : QObject(parent), fetch_(std::move(deps.fetchProfile)) {
    loadProfile();
}

ProfileTabController::~ProfileTabController() { dispose(); }

void ProfileTabController::dispose() {
    disposed_ = true;
    loads_.drop();
}

void ProfileTabController::loadProfile() {
    if (disposed_) return;
    // The first load skips the signal, since the fields already start as loading without an error.
    // A retry after a failure does signal, so the error view gives way.
    if (!loading_ || error_) {
        loading_ = true;
        error_ = false;
        Q_EMIT changed();
    }
    loads_.run(
        this, fetch_(),
        [this](const std::optional<UserProfile>& profile) {
            // An empty answer is no error: the earlier values stay, at first "free", 0 days and no
            // statistics.
            if (profile) {
                accountType_ = profile->accountType;
                daysLeft_ = profile->daysLeft;
                stats_ = profile->stats;
            }
            loading_ = false;
            Q_EMIT changed();
        },
        [this](const QString& error) {
            logLine(QStringLiteral("Error fetching profile: ") + error);
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

}  // namespace account
