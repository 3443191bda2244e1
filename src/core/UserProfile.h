#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>

// The user's activity counts. Strict: each must be a JSON integer when present
// (missing or null gives 0); any other kind throws ApiException.
struct UserStats {
    qint64 moviesWatched = 0;
    qint64 seriesWatched = 0;
    qint64 episodesWatched = 0;
    qint64 commentsCount = 0;
    qint64 ratingsCount = 0;
    qint64 watchTimeMinutes = 0;

    static UserStats fromJson(const nlohmann::json& object);
};

// The current user's account, from the `data` object of the profile answer.
// accountType: "free" or "vip" from the server; missing or null gives "free".
struct UserProfile {
    QString accountType = QStringLiteral("free");
    qint64 daysLeft = 0;
    UserStats stats;

    // Throws ApiException when `object` is not an object or `stats` is malformed.
    static UserProfile fromJson(const nlohmann::json& object);
};
