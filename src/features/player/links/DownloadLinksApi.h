#pragma once

#include "core/ApiClient.h"

#include <QFuture>
#include <QString>

namespace player {

// Resolves one link of a title to the address of its file.
class DownloadLinksApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    static constexpr const char* kPath = "/api/v2/api_download.php";

    // GET api_download with link_id. Throws ApiException "Empty response" for an
    // answer without body, the server's message (else "Download request failed")
    // for any other status, and "Download request failed" too when a success
    // carries no absolute http(s) address: nothing else is ever handed on to a
    // downloader, player or program. HttpException passes through.
    QFuture<QString> requestDownloadUrl(qint64 linkId) const;
};

// Holds the API and forwards to it.
class DownloadLinksService {
public:
    explicit DownloadLinksService(DownloadLinksApi* api) : api_(api) {}
    QFuture<QString> fetchDownloadUrl(qint64 linkId) const { return api_->requestDownloadUrl(linkId); }
    DownloadLinksApi* api() const { return api_; }

private:
    DownloadLinksApi* api_;
};

}  // namespace player
