#pragma once

#include "core/ContentRef.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QList>
#include <QString>

namespace catalogue {

// One row of the worldwide box office.
struct BoxOfficeItem {
    qint64 rank = 0;
    QString title;
    QString image;
    QString weeks;
    QString rating;
    QString total;
    static BoxOfficeItem fromJson(const nlohmann::json& object);  // ApiException unless an object
};

// One row of a top-250 list.
struct Top250Item {
    qint64 id = 0;
    qint64 rank = 0;
    QString title;
    QString image;
    QString desc;
    QString siteScore;
    QString imdbScore;
    static Top250Item fromJson(const nlohmann::json& object);  // ApiException unless an object
    // The title this row opens: id, title (twice), poster, summary and the two ratings.
    ContentRef toContentRef() const;
};

// The box office of the run: filled by the first successful answer that
// holds rows; an empty answer is not kept, so the next opening asks again.
class BoxOfficeCache {
public:
    const std::optional<QList<BoxOfficeItem>>& items() const { return items_; }
    void store(const QList<BoxOfficeItem>& items) {
        if (!items.isEmpty()) items_ = items;
    }
    void clear() { items_.reset(); }

private:
    std::optional<QList<BoxOfficeItem>> items_;
};

}  // namespace catalogue
