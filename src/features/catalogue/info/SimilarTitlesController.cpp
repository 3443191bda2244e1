/*
 * Runs the similar-titles request and turns its outcome into loading, error and item state. Fields
 * are set before changed() is emitted, because a directly connected listener reads them during the
 * signal.
 */
#include "features/catalogue/info/SimilarTitlesController.h"

#include "core/Log.h"
#include "features/catalogue/media/MediaService.h"

namespace catalogue {

SimilarTitlesController::SimilarTitlesController(qint64 contentId, MediaService* media, QObject* parent)
    : QObject(parent), contentId_(contentId), media_(media) {}

void SimilarTitlesController::loadSimilarTitles() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, media_->fetchSimilarTitles(contentId_),
        [this](const QList<MediaCard>& items) {
            loading_ = false;
            items_ = items;
            Q_EMIT changed();
        },
        [this](const QString& error) {
            // items_ keeps the titles of an earlier successful load, so readers should test
            // error() first.
            logLine(QStringLiteral("Error fetching similar movies: ") + error);
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

}  // namespace catalogue
