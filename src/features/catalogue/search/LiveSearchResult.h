#pragma once

#include "core/ContentRef.h"

#include <nlohmann/json_fwd.hpp>
#include <QString>
#include <QStringList>

namespace catalogue {

// One match of the live search.
struct LiveSearchResult {
    qint64 id = 0;
    QString title = QStringLiteral("نامشخص");
    QString image;
    QString rating = QStringLiteral("0.0");
    QString year;
    QStringList genres;

    // Texts take the text form of any value (7.5 gives "7.5"); missing or
    // null keys give the defaults. `genres` must be a list of texts, and the
    // element an object: anything else throws ApiException.
    static LiveSearchResult fromJson(const nlohmann::json& object);
};

// The small title the detail page starts from; it loads the full title by id.
ContentRef contentRefFromLiveResult(const LiveSearchResult& result);

}  // namespace catalogue
