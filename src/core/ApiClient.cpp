#include "core/ApiClient.h"

#include "core/ApiException.h"

QFuture<ApiResponse> ApiClient::apiGet(const QString& path, const QueryParams& query) const {
    return client_->get(path, query);
}

QFuture<ApiResponse> ApiClient::apiPost(const QString& path, const FormData& data, const RequestOptions& options) const {
    return client_->post(path, data, options);
}

QFuture<nlohmann::json> ApiClient::apiGetChecked(const QString& path, const QueryParams& query) const {
    return apiGet(path, query).then([path](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Request to ") + path + QStringLiteral(" failed"));
        return *r.body;
    });
}
