#pragma once

#include "features/catalogue/listing/ServerListingController.h"

#include <QString>

namespace catalogue {

class MediaService;

// The titles of one genre and one media type (the category page's genres); no cache.
class GenreListingController : public ServerListingController {
    Q_OBJECT
public:
    // typeKey: "movie", "series", anything else anime. Loads at once.
    GenreListingController(const QString& typeKey, QString genre, MediaService* media, QObject* parent = nullptr);
    static MediaType typeFromKey(const QString& typeKey);
    void load() { startLoad(false); }
    int pageSize() const override;

protected:
    QFuture<QList<MediaCard>> request(const FilterParams& params, bool force) const override;
};

}  // namespace catalogue
