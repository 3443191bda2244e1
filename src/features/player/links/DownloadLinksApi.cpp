/*
 * Asks the server for the file address of one link and turns every unusable answer into an
 * ApiException. Request failures skip the continuation and reach the caller unchanged.
 */
#include "features/player/links/DownloadLinksApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"
#include "core/UserErrorText.h"
#include "core/WebAddress.h"

#include <nlohmann/json.hpp>

namespace player {

QFuture<QString> DownloadLinksApi::requestDownloadUrl(qint64 linkId) const {
    return apiGet(QString::fromLatin1(kPath), {{QStringLiteral("link_id"), QString::number(linkId)}})
        .then([](const ApiResponse& r) {
            const QString failed = QStringLiteral("Download request failed");
            // Must come first, because the steps below dereference the body.
            if (!r.hasBody()) throw ApiException(QStringLiteral("Empty response"));
            if (!isSuccessEnvelope(r)) {
                const nlohmann::json& message = jsonMember(*r.body, "message");
                throw ApiException(message.is_null() ? failed : jsonText(message));
            }
            // The checked form is returned, so callers do not receive the server's raw text.
            const auto address = checkedHttpAddress(jsonText(jsonMember(*r.body, "download_url")));
            if (!address) throw ApiException(kRefusedAddressText);
            return *address;
        });
}

}  // namespace player
