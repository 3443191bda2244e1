/*
 * Makes one shared thread pool on first call and never deletes it, so its reference stays valid.
 */
#include "features/player/media/EngineThreads.h"

#include <QString>
#include <QThreadPool>

namespace player {

QThreadPool& engineThreads() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("MediaEngine"));
        p->setExpiryTimeout(1000);
        return p;
    }();
    return *pool;
}

}  // namespace player
