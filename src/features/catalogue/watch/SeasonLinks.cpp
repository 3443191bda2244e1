#include "features/catalogue/watch/SeasonLinks.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

#include <set>

QMap<qint64, QList<qint64>> seasonEpisodesOf(const nlohmann::json& downloads) {
    std::map<qint64, std::set<qint64>> seasons;
    if (downloads.is_array())
        for (const nlohmann::json& link : downloads) {
            if (!link.is_object()) continue;
            const qint64 season = parseIntLoose(jsonMember(link, "season"));
            const qint64 episode = parseIntLoose(jsonMember(link, "episode"));
            if (season <= 0) continue;
            auto& episodes = seasons[season];
            if (episode > 0) episodes.insert(episode);
        }
    QMap<qint64, QList<qint64>> out;
    for (const auto& [season, episodes] : seasons)
        if (!episodes.empty()) out.insert(season, QList<qint64>(episodes.begin(), episodes.end()));
    return out;
}
