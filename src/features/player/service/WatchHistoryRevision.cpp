#include "features/player/service/WatchHistoryRevision.h"

namespace player {

WatchHistoryRevision& WatchHistoryRevision::instance() {
    static WatchHistoryRevision* revision = new WatchHistoryRevision;  // lives to the end of the process
    return *revision;
}

void WatchHistoryRevision::bump() {
    ++value_;
    Q_EMIT changed(value_);
}

}  // namespace player
