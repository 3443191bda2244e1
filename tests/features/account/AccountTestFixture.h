#pragma once

#include "core/AccountStatusApi.h"
#include "core/AccountStatusService.h"
#include "core/CoreTestFixture.h"
#include "features/account/common/UrlLauncher.h"
#include "features/account/login/AuthApi.h"
#include "features/account/login/AuthService.h"
#include "features/account/profile/ProfileApi.h"
#include "features/account/profile/ProfileService.h"

#include <QList>
#include <QSet>
#include <QUrl>

// The sample accounts of the local service (data/account/users.json).
namespace sample {
inline const QString kVipToken = QStringLiteral("tok-sara-vip");  // vip, 42 days
inline const QString kFreeToken = QStringLiteral("tok-reza-free");  // free
inline const QString kVipNoDaysToken = QStringLiteral("tok-mina-vip0");  // vip, 0 days
inline const QString kNoStatsToken = QStringLiteral("tok-omid-nostats");  // free, no stats
inline const QString kVipUser = QStringLiteral("sara_m");
inline const QString kVipCode = QStringLiteral("12345");
inline const QString kFreeUser = QStringLiteral("reza_k");
}  // namespace sample

// Records what would have been opened; answers as configured.
class FakeUrlLauncher : public account::UrlLauncher {
public:
    bool openExternally(const QUrl& url) override {
        opened.append(url);
        return opens.contains(url.scheme());
    }
    bool hasHandlerFor(const QString& scheme) override { return handled.contains(scheme); }

    QList<QUrl> opened;
    QSet<QString> opens{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("tg")};
    QSet<QString> handled{QStringLiteral("https"), QStringLiteral("http")};
};

// The local service, the API classes of the account over the test client.
class AccountServiceTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        authApi = std::make_unique<account::AuthApi>(client.get());
        auth = std::make_unique<account::AuthService>(authApi.get());
        profileApi = std::make_unique<account::ProfileApi>(client.get());
        profile = std::make_unique<account::ProfileService>(profileApi.get());
        accountApi = std::make_unique<AccountStatusApi>(client.get());
        accounts = std::make_unique<AccountStatusService>(accountApi.get());
    }

    size_t requestCount(const QString& path) const { return service.requestsTo(path.toStdString()).size(); }
    bool logMentions(const QString& text) const {
        for (const QString& line : logLines)
            if (line.contains(text)) return true;
        return false;
    }

    std::unique_ptr<account::AuthApi> authApi;
    std::unique_ptr<account::AuthService> auth;
    std::unique_ptr<account::ProfileApi> profileApi;
    std::unique_ptr<account::ProfileService> profile;
    std::unique_ptr<AccountStatusApi> accountApi;
    std::unique_ptr<AccountStatusService> accounts;
};
