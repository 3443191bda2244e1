/*
 * Answers login state locally and fetches the profile only while a session token is held, both as
 * futures.
 */
#include "core/AccountStatusService.h"

#include "core/AccountStatusApi.h"
#include "core/Session.h"

#include <QPromise>

QFuture<bool> AccountStatusService::isLoggedIn() const {
    QPromise<bool> p;
    // Started, given its result and finished before returning, so the caller receives a completed
    // future.
    p.start();
    p.addResult(hasSessionToken());
    p.finish();
    return p.future();
}

QFuture<std::optional<UserProfile>> AccountStatusService::fetchCurrentUserProfile() const {
    if (!hasSessionToken()) {
        QPromise<std::optional<UserProfile>> p;
        p.start();
        p.addResult(std::optional<UserProfile>());
        p.finish();
        return p.future();
    }
    return api_->fetchUserProfile().then(
        [](const UserProfile& profile) { return std::optional<UserProfile>(profile); });
}
