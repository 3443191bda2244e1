#include "features/catalogue/info/SimilarTitlesController.h"

#include "features/catalogue/media/MediaService.h"
#include "core/AppServices.h"
#include "core/Log.h"

#include <QPointer>

SimilarTitlesController::SimilarTitlesController(qint64 contentId, MediaService* media, QObject* parent)
    : QObject(parent), contentId_(contentId), media_(media ? media : &*AppServices::instance().mediaService) {}

void SimilarTitlesController::loadSimilarTitles() {
    const quint64 sequence = ++sequence_;
    isLoading_ = true;
    hasError_ = false;
    Q_EMIT changed();
    QPointer<SimilarTitlesController> self(this);
    auto done = [self, sequence] {
        if (!self || sequence != self->sequence_) return false;
        self->isLoading_ = false;
        return true;
    };
    media_->fetchSimilarTitles(contentId_)
        .then(this,
              [self, done](const QList<MediaCard>& items) {
                  if (!done()) return;
                  self->items_ = items;
                  self->hasError_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self, done](const std::exception& e) {
            logLine(QStringLiteral("Error fetching similar movies: ") + QString::fromUtf8(e.what()));
            if (!done()) return;
            self->hasError_ = true;
            Q_EMIT self->changed();
        });
}
