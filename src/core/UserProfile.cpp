/*
 * Turns the profile answer's JSON into plain values at two levels of strictness: the account
 * fields tolerate odd kinds, while the stats must be an object of integer counts.
 * UserProfile::fromJson calls UserStats::fromJson, which sends its counts through strictCount. The
 * first malformed count throws, so a partly filled profile is never returned.
 */
#include "core/UserProfile.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
qint64 strictCount(const json& object, const char* key) {
    const json& v = jsonMember(object, key);
    if (v.is_null()) return 0;
    // A JSON 7 passes, while 7.0 and "7" throw: the parser keeps 7.0 as a real number.
    if (!v.is_number_integer()) throwMalformed(QStringLiteral("stats.%1 is not an integer").arg(QLatin1String(key)));
    return parseIntLoose(v);
}
}  // namespace

UserStats UserStats::fromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("stats is not an object"));
    UserStats s;
    s.moviesWatched = strictCount(object, "movies_watched");
    s.seriesWatched = strictCount(object, "series_watched");
    s.episodesWatched = strictCount(object, "episodes_watched");
    s.commentsCount = strictCount(object, "comments_count");
    s.ratingsCount = strictCount(object, "ratings_count");
    s.watchTimeMinutes = strictCount(object, "watch_time_minutes");
    return s;
}

UserProfile UserProfile::fromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("profile data is not an object"));
    UserProfile p;
    const json& type = jsonMember(object, "account_type");
    if (!type.is_null()) p.accountType = jsonText(type);
    // Not strict like the counts: the text "12" gives 12, and 3.5 gives 0.
    p.daysLeft = parseIntOrZero(jsonMember(object, "days_left"));
    // telegram_id is read by the server's contract but not kept.
    const json& stats = jsonMember(object, "stats");
    if (!stats.is_null()) p.stats = UserStats::fromJson(stats);
    return p;
}
