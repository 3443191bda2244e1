#pragma once

#include "core/LatestRequest.h"
#include "features/catalogue/home/HomeFeed.h"

#include <QObject>

namespace catalogue {

class HomeService;

// The home page's state: the feed and whether it is loading or failed. Starts
// its first load (not forced) when it is created.
class HomeController : public QObject {
    Q_OBJECT
public:
    explicit HomeController(HomeService* service, QObject* parent = nullptr);

    const HomeFeed& feed() const { return feed_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }

    // A failure keeps the previous feed and sets `error`; only the latest load applies.
    void loadHomeFeed(bool force = false);

Q_SIGNALS:
    void changed();

private:
    HomeService* service_;
    HomeFeed feed_;
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
