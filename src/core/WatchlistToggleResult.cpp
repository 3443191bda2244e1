/*
 * Reads the answer of a watchlist toggle leniently, with defaults in place of errors. The `state`
 * member is read first because it backs both results: the flag when in_watchlist has no usable
 * kind, and the message when none was sent.
 */
#include "core/WatchlistToggleResult.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

bool parseBoolLoose(const json& value, bool fallback) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() != 0;
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get_ref<const std::string&>());
        // Nothing is trimmed, and a text never reaches the fallback: "yes" or " 1" gives false
        // even when the fallback is true.
        return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
    }
    return fallback;
}

WatchlistToggleResult WatchlistToggleResult::fromJson(const json& object) {
    const bool added = jsonText(jsonMember(object, "state")) == QLatin1String("added");
    WatchlistToggleResult r;
    r.inWatchlist = parseBoolLoose(jsonMember(object, "in_watchlist"), added);
    const json& message = jsonMember(object, "message");
    if (!message.is_null())
        r.message = jsonText(message);
    else
        r.message = added ? QStringLiteral("به لیست تماشا اضافه شد.") : QStringLiteral("از لیست تماشا حذف شد.");
    return r;
}
