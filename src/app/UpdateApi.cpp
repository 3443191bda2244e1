/*
 * Asks the server for a release for this platform and architecture and turns the answer into an
 * optional UpdateInfo.
 */
#include "app/UpdateApi.h"

#include "core/HttpClient.h"

QString updatePlatform() {
#ifdef _WIN32
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

QFuture<std::optional<UpdateInfo>> UpdateApi::fetchUpdateInfo(const QString& arch) {
    const QueryParams query{{QStringLiteral("platform"), updatePlatform()}, {QStringLiteral("arch"), arch}};
    return client_.get(kCheckUpdatePath, query).then([](const ApiResponse& response) -> std::optional<UpdateInfo> {
        const nlohmann::json* body = response.map();
        if (!body || !isSuccessEnvelope(*body)) return std::nullopt;
        UpdateInfo info = UpdateInfo::fromJson(*body);
        // Without an address there is nothing to download, so an incomplete answer counts as no
        // release.
        if (info.downloadUrl.isEmpty() || info.latestVersion.isEmpty()) return std::nullopt;
        return info;
    });
}
