#pragma once

#include "core/LatestRequest.h"
#include "core/UserProfile.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>
#include <QString>

class AccountStatusService;

namespace account {

// "59 دقیقه" below an hour, else whole hours: "1 ساعت", "25 ساعت".
QString formatWatchTime(qint64 minutes);

// State of the profile tab: the account type, the days left and the watch
// statistics of the signed-in user, fetched when the tab is built. A failed
// fetch is its own state (with a retry), so a paying user never sees the
// free-account card because the server did not answer.
class ProfileTabController : public QObject {
    Q_OBJECT
public:
    using FetchProfile = std::function<QFuture<std::optional<UserProfile>>()>;

    struct Dependencies {
        FetchProfile fetchProfile;
    };

    explicit ProfileTabController(Dependencies deps, QObject* parent = nullptr);
    ~ProfileTabController() override;

    bool loading() const { return loading_; }

    bool isLoading() const { return loading(); }
    bool error() const { return error_; }
    const QString& accountType() const { return accountType_; }
    qint64 daysLeft() const { return daysLeft_; }
    const std::optional<UserStats>& stats() const { return stats_; }
    bool isDisposed() const { return disposed_; }

    // Fetches the account; the latest call's answer wins.
    void loadProfile();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    FetchProfile fetch_;
    bool disposed_ = false;
    bool loading_ = true;
    bool error_ = false;
    QString accountType_ = QStringLiteral("free");
    qint64 daysLeft_ = 0;
    std::optional<UserStats> stats_;
    LatestRequest loads_;
};

}  // namespace account
