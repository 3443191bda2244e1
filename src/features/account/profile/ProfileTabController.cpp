#include "features/account/profile/ProfileTabController.h"

#include "features/account/common/AsyncSteps.h"
#include "core/AccountStatusService.h"
#include "core/AppServices.h"
#include "core/Log.h"

#include <QPointer>

QString formatWatchTime(qint64 minutes) {
    if (minutes >= 60) return QString::number(minutes / 60) + QStringLiteral(" ساعت");
    return QString::number(minutes) + QStringLiteral(" دقیقه");
}

ProfileTabController::ProfileTabController(FetchProfile fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {
    loadProfile();
}

ProfileTabController::ProfileTabController(QObject* parent)
    : ProfileTabController([] { return AppServices::instance().accountStatusService->fetchCurrentUserProfile(); },
                           parent) {}

ProfileTabController::~ProfileTabController() { dispose(); }

void ProfileTabController::dispose() { disposed_ = true; }

void ProfileTabController::loadProfile() {
    if (disposed_) return;
    const int seq = ++loadSeq_;
    if (!isLoading_ || loadFailed_) {
        isLoading_ = true;
        loadFailed_ = false;
        Q_EMIT changed();
    }
    QPointer<ProfileTabController> self(this);
    auto current = [self, seq] { return self && !self->disposed_ && seq == self->loadSeq_; };
    whenSettled(
        fetch_(), this,
        [self, current](const std::optional<UserProfile>& profile) {
            if (!current()) return;
            if (profile) {
                self->accountType_ = profile->accountType;
                self->daysLeft_ = profile->daysLeft;
                self->stats_ = profile->stats;
            }
            self->isLoading_ = false;
            Q_EMIT self->changed();
        },
        [self, current](const QString& error) {
            if (!current()) return;
            logLine(QStringLiteral("Error fetching profile: ") + error);
            self->isLoading_ = false;
            self->loadFailed_ = true;
            Q_EMIT self->changed();
        });
}
