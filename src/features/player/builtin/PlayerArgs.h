#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>
#include <QtGlobal>

namespace player {

// What opens the internal player: the page's arguments.
struct PlayerArgs {
    QString url;
    QString title;
    QString backdropUrl;
    qint64 contentId = 0;  // 0: the video belongs to no title (no history)
    qint64 linkId = 0;  // 0: no link (no history)
    QString posterUrl;
    qint64 season = 0;
    qint64 episode = 0;
    qint64 startPositionSeconds = 0;

    // The page registry hands the arguments over as JSON (PageArgs::data).
    nlohmann::json toJson() const;
    static PlayerArgs fromJson(const nlohmann::json& data);
};

}  // namespace player
