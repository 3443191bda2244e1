#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QMap>

namespace catalogue {

// The seasons a title's "downloads" offer, ascending, each with its episode
// numbers above 0 (ascending, without repeats); seasons without episodes are left out.
QMap<qint64, QList<qint64>> seasonEpisodesOf(const nlohmann::json& downloads);

}  // namespace catalogue
