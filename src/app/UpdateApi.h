#pragma once

#include "app/UpdateInfo.h"

#include <optional>
#include <QFuture>
#include <QString>

class HttpClient;

// The processor architecture the update check names.
inline const QString updateArch = QStringLiteral("x86_64");
// The operating system the update check names: the one this build runs on.
QString updatePlatform();

inline const QString kCheckUpdatePath = QStringLiteral("/api/v2/api_check_update.php");

// The update check. Holds the shared HTTP client itself (it goes to the API
// base address and carries the bearer header like every API request).
class UpdateApi {
public:
    explicit UpdateApi(HttpClient& client) : client_(client) {}

    // GET api_check_update with `platform` and `arch`. Gives the release when the
    // answer succeeds and names both a version and an address; nothing for any
    // other answer. Transport errors fail the future.
    QFuture<std::optional<UpdateInfo>> fetchUpdateInfo(const QString& arch);

private:
    HttpClient& client_;
};
