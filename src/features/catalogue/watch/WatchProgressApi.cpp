/*
 * Reads and writes the watched marks of a title over HTTP. A fetch checks the answer's success
 * envelope and turns each item of its data array into a season and episode pair. Both toggles
 * build a form, which postWatchProgress sends under the action name in the query. Failures reach
 * the caller through the returned future as exceptions, never as an empty result.
 * watchedEpisodeKey makes the text form in which a mark can be kept in a set.
 */
#include "features/catalogue/watch/WatchProgressApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

WatchedEpisode WatchedEpisode::fromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("watch mark is not an object"));
    return {parseIntLoose(jsonMember(object, "season")), parseIntLoose(jsonMember(object, "episode"))};
}

QString watchedEpisodeKey(qint64 season, qint64 episode) {
    return QString::number(season) + QLatin1Char('_') + QString::number(episode);
}

QFuture<QList<WatchedEpisode>> WatchProgressApi::fetchWatchProgress(qint64 contentId) const {
    const QueryParams query{{QStringLiteral("action"), QStringLiteral("get")},
                            {QStringLiteral("content_id"), contentId}};
    return apiGet(kWatchProgressPath, query).then([](const ApiResponse& r) {
        const QString failure = QStringLiteral("Watch progress request failed");
        // This check comes first because the body is dereferenced right after it.
        if (!isSuccessEnvelope(r)) throw ApiException(failure);
        const json& data = jsonMember(*r.body, "data");
        QList<WatchedEpisode> marks;
        // Null data means no marks and gives an empty list; another non-array value is a failure.
        if (data.is_null()) return marks;
        if (!data.is_array()) throw ApiException(failure);
        // One item that is not an object fails the whole fetch; it is not skipped.
        for (const json& item : data) marks.append(WatchedEpisode::fromJson(item));
        return marks;
    });
}

QFuture<void> WatchProgressApi::postWatchProgress(const QString& action, const FormData& form) const {
    const QString path = kWatchProgressPath + QStringLiteral("?action=") + action;
    // The handler runs after this method has returned, so it holds its own copy of the path for
    // the message.
    return apiPost(path, form).then([path](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Request to ") + path + QStringLiteral(" failed"));
    });
}

QFuture<void> WatchProgressApi::postToggleSingle(qint64 contentId, qint64 episode, qint64 season, bool state) const {
    FormData form;
    form.add(QStringLiteral("content_id"), QString::number(contentId))
        .add(QStringLiteral("season"), QString::number(season))
        .add(QStringLiteral("episode"), QString::number(episode))
        .add(QStringLiteral("state"), state ? QStringLiteral("1") : QStringLiteral("0"));
    return postWatchProgress(QStringLiteral("toggle_single"), form);
}

QFuture<void> WatchProgressApi::postToggleBulk(qint64 contentId, const QList<qint64>& episodes, qint64 season,
                                               bool state) const {
    // Episodes 4 and 5 are sent as the text [4,5] in one form field; an empty list is sent as [].
    json list = json::array();
    for (qint64 e : episodes) list.push_back(e);
    FormData form;
    form.add(QStringLiteral("content_id"), QString::number(contentId))
        .add(QStringLiteral("season"), QString::number(season))
        .add(QStringLiteral("episodes"), QString::fromStdString(list.dump()))
        .add(QStringLiteral("state"), state ? QStringLiteral("1") : QStringLiteral("0"));
    return postWatchProgress(QStringLiteral("toggle_bulk"), form);
}

}  // namespace catalogue
