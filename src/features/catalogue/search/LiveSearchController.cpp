#include "features/catalogue/search/LiveSearchController.h"

#include "core/AppServices.h"
#include "core/Log.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "features/catalogue/media/MediaService.h"

#include <exception>
#include <QPointer>
#include <QTimer>

LiveSearchController::LiveSearchController(MediaService* media, QObject* parent)
    : QObject(parent), media_(media), debounce_(new QTimer(this)) {
    debounce_->setSingleShot(true);
    connect(debounce_, &QTimer::timeout, this, [this] { runLiveSearch(pendingQuery_); });
}

LiveSearchController::~LiveSearchController() { debounce_->stop(); }

bool LiveSearchController::isWaiting() const { return debounce_->isActive(); }

void LiveSearchController::onLiveSearchChanged(const QString& text) {
    text_ = text;
    debounce_->stop();
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        pendingQuery_ = trimmed;
        debounce_->start(listingTimings().liveSearchDebounceMs);
        return;
    }
    ++requestSeq_;  // an answer still under way belongs to an older text
    results_.clear();
    loading_ = false;
    failed_ = false;
    Q_EMIT changed();
}

void LiveSearchController::runLiveSearch(const QString& query) {
    lastQuery_ = query;
    loading_ = true;
    failed_ = false;
    Q_EMIT changed();
    const quint64 seq = ++requestSeq_;
    QPointer<LiveSearchController> self(this);
    // The container's service, looked up when first needed (the shell alone has none).
    MediaService* media = media_                       ? media_
        : AppServices::instance().mediaService.isSet() ? &*AppServices::instance().mediaService
                                                       : nullptr;
    if (!media) {
        results_ = {};
        loading_ = false;
        Q_EMIT changed();
        return;
    }
    media->liveSearch(query)
        .then(this,
              [self, seq](const QList<LiveSearchResult>& results) {
                  if (!self || seq != self->requestSeq_) return;
                  self->results_ = results;
                  self->loading_ = false;
                  self->failed_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this,
                  [self, seq](const std::exception& e) {
                      if (!self || seq != self->requestSeq_) return;
                      logLine(QStringLiteral("Live Search Error: ") + QString::fromUtf8(e.what()));
                      self->results_ = {};
                      self->loading_ = false;
                      self->failed_ = true;
                      Q_EMIT self->changed();
                  })
        .onFailed(this, [self, seq] {
            if (!self || seq != self->requestSeq_) return;
            logLine(QStringLiteral("Live Search Error: unknown error"));
            self->results_ = {};
            self->loading_ = false;
            self->failed_ = true;
            Q_EMIT self->changed();
        });
}

void LiveSearchController::clearLiveSearch() {
    debounce_->stop();
    ++requestSeq_;
    text_.clear();
    results_.clear();
    loading_ = false;
    failed_ = false;
    Q_EMIT changed();
}

void LiveSearchController::stopPending() {
    debounce_->stop();
    if (!loading_) return;
    ++requestSeq_;
    loading_ = false;
    Q_EMIT changed();
}
