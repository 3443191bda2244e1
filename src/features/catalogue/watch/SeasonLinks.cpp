#include "features/catalogue/watch/SeasonLinks.h"

#include "features/player/links/LinkRules.h"
#include "features/player/links/MediaLink.h"

#include <nlohmann/json.hpp>

namespace catalogue {

QMap<qint64, QList<qint64>> seasonEpisodesOf(const nlohmann::json& downloads) {
    // The links tabs' own reading of the list, so that both agree on every title.
    const QList<player::MediaLink> links = player::parseMediaLinks(downloads);
    QMap<qint64, QList<qint64>> out;
    for (int season : player::distinctSeasonNumbers(links)) {
        const QList<int> episodes = player::distinctEpisodeNumbers(links, season);
        if (!episodes.isEmpty()) out.insert(season, QList<qint64>(episodes.begin(), episodes.end()));
    }
    return out;
}

}  // namespace catalogue
