#pragma once

#include "core/HttpClient.h"
#include "core/SharedJson.h"

// The largest answer accepted from an API path: what the service really sends
// with room to spare, so that a runaway answer fails early instead of freezing
// the window and its memory.
qint64 apiAnswerLimit(const QString& path);

// Base of every endpoint API class: holds the shared HTTP client.
// apiGet / apiPost hand back the raw answer without looking at the envelope;
// apiGetChecked also checks it.
class ApiClient {
public:
    explicit ApiClient(HttpClient* client) : client_(client) {}
    virtual ~ApiClient() = default;

    HttpClient* client() const { return client_; }

    QFuture<ApiResponse> apiGet(const QString& path, const QueryParams& query = {}) const;
    // As apiGet, with the body decoded to its envelope alone
    // (HttpRequest::envelopeOnly): for a long list read from rawBody a piece at a time.
    QFuture<ApiResponse> apiGetEnvelope(const QString& path, const QueryParams& query = {}) const;
    // A multipart form unless options ask for kUrlEncodedContentType.
    QFuture<ApiResponse> apiPost(const QString& path, const FormData& data, const RequestOptions& options = {}) const;
    // The whole decoded body when its `status` is "success"; otherwise (an absent
    // body included) throws ApiException "Request to <path> failed".
    // HttpException passes through unchanged. The body is the answer's own
    // shared document, read as a plain one where a continuation asks for it.
    QFuture<SharedJson> apiGetChecked(const QString& path, const QueryParams& query = {}) const;

private:
    HttpClient* client_;
};

inline QFuture<SharedJson> apiGetChecked(const ApiClient& api, const QString& path, const QueryParams& query = {}) {
    return api.apiGetChecked(path, query);
}
