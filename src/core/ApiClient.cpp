#include "core/ApiClient.h"

#include "core/ApiException.h"

#include <QStringList>

namespace {
constexpr qint64 kKiB = 1024;
// What the service sends is kilobytes (a title's detail under 2 KiB, a search
// page about 13 KiB, a list it sends whole tens of KiB): a list or a detail
// gets about twenty times the largest of them. A larger answer fails fast
// instead of holding the window while it is decoded and shown.
constexpr qint64 kListAnswerBytes = 256 * kKiB;
// The home feed: every rail and the slider in one answer (about 7 KiB).
constexpr qint64 kHomeAnswerBytes = 256 * kKiB;
// One title's detail (under 2 KiB, its longest part the download links): still some seventy
// times that, and a page its window builds without stalling.
constexpr qint64 kDetailAnswerBytes = 128 * kKiB;
// Logins, ratings, toggles, settings, links: one small object.
constexpr qint64 kActionAnswerBytes = 64 * kKiB;
const QStringList kActionPaths = {
    QStringLiteral("/api/v2/api_login_check.php"),
    QStringLiteral("/api/v2/api_request_code.php"),
    QStringLiteral("/api/v2/api_rate.php"),
    QStringLiteral("/api/v2/api_comment_like.php"),
    QStringLiteral("/api/v2/api_submit_comment.php"),
    QStringLiteral("/api/v2/api_watchlist_toggle.php"),
    QStringLiteral("/api/v2/api_notif_settings.php"),
    QStringLiteral("/api/v2/api_check_discount.php"),
    QStringLiteral("/api/v2/api_buy_plan.php"),
    QStringLiteral("/api/v2/api_download.php"),
    QStringLiteral("/api/v2/api_ad.php"),
    QStringLiteral("/api/v2/api_check_update.php"),
    QStringLiteral("/api/v2/api_edit_profile.php"),
    QStringLiteral("/api/v2/api_user_profile.php"),
};
}  // namespace

qint64 apiAnswerLimit(const QString& path) {
    if (path == QLatin1String("/api/v2/api_movies.php")) return kHomeAnswerBytes;
    if (path == QLatin1String("/api/v2/api_detail.php")) return kDetailAnswerBytes;
    if (kActionPaths.contains(path)) return kActionAnswerBytes;
    return kListAnswerBytes;
}

QFuture<ApiResponse> ApiClient::apiGet(const QString& path, const QueryParams& query) const {
    HttpRequest r;
    r.path = path;
    r.query = query;
    r.maxAnswerBytes = apiAnswerLimit(path);
    return client_->send(std::move(r));
}

QFuture<ApiResponse> ApiClient::apiGetEnvelope(const QString& path, const QueryParams& query) const {
    HttpRequest r;
    r.path = path;
    r.query = query;
    r.maxAnswerBytes = apiAnswerLimit(path);
    r.envelopeOnly = true;
    return client_->send(std::move(r));
}

QFuture<ApiResponse> ApiClient::apiPost(const QString& path, const FormData& data,
                                        const RequestOptions& options) const {
    HttpRequest r;
    r.method = "POST";
    r.path = path;
    r.form = data;
    r.contentType = options.contentType;
    for (const auto& [k, v] : options.headers) r.setHeader(k, v);
    r.maxAnswerBytes = apiAnswerLimit(path);
    return client_->send(std::move(r));
}

QFuture<SharedJson> ApiClient::apiGetChecked(const QString& path, const QueryParams& query) const {
    return apiGet(path, query).then([path](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Request to ") + path + QStringLiteral(" failed"));
        return r.body;
    });
}
