/*
 * Turns edits of the search field into requests. An edit that is not blank stores its trimmed text
 * and restarts a single-shot timer, so a run of quick edits ends in one request for the last text;
 * the timeout passes that text to runLiveSearch. Every request goes through searches_, and
 * dropping there is what silences an answer. The flags and results are set before changed() goes
 * out, so a listener can read them straight from the signal.
 */
#include "features/catalogue/search/LiveSearchController.h"

#include "core/Log.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "features/catalogue/media/MediaService.h"

#include <exception>
#include <QTimer>

namespace catalogue {

LiveSearchController::LiveSearchController(MediaService* media, QObject* parent)
    : QObject(parent), media_(media), debounce_(new QTimer(this)) {
    debounce_->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the search waits the whole half second.
    debounce_->setTimerType(Qt::PreciseTimer);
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
    searches_.drop();  // an answer still under way belongs to an older text
    results_.clear();
    loading_ = false;
    error_ = false;
    Q_EMIT changed();
}

// Keeps the query for a retry and skips the timer. The old results stay held while the request
// runs; its answer replaces them and a failure empties them.
QFuture<void> LiveSearchController::runLiveSearch(const QString& query) {
    lastQuery_ = query;
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    return searches_.run(
        this, media_->liveSearch(query),
        [this](const QList<LiveSearchResult>& results) {
            results_ = results;
            loading_ = false;
            error_ = false;
            Q_EMIT changed();
        },
        [this](const std::exception& e) {
            logLine(QStringLiteral("Live Search Error: ") + QString::fromUtf8(e.what()));
            results_ = {};
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

void LiveSearchController::clearLiveSearch() {
    debounce_->stop();
    searches_.drop();
    text_.clear();
    results_.clear();
    loading_ = false;
    error_ = false;
    Q_EMIT changed();
}

// Unlike clearLiveSearch, this keeps the text and the results, and signals only if a request was
// running.
void LiveSearchController::stopPending() {
    debounce_->stop();
    if (!loading_) return;
    searches_.drop();
    loading_ = false;
    Q_EMIT changed();
}

}  // namespace catalogue
