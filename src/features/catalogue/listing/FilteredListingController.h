#pragma once

#include "features/catalogue/listing/ServerListingController.h"

namespace catalogue {

class MediaService;

// Every title of one media type (the home feed's see-all lists), answered
// from the five-minute cache when it can.
class FilteredListingController : public ServerListingController {
    Q_OBJECT
public:
    explicit FilteredListingController(MediaType type, MediaService* media, QObject* parent = nullptr);
    // `force`: past the cache (the retry).
    void load(bool force = false) { startLoad(force); }
    int pageSize() const override;

protected:
    QFuture<QList<MediaCard>> request(const FilterParams& params, bool force) const override;
};

}  // namespace catalogue
