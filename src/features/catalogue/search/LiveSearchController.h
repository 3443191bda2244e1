#pragma once

#include "core/LatestRequest.h"
#include "features/catalogue/search/LiveSearchResult.h"

#include <QList>
#include <QObject>
#include <QString>

class QTimer;

namespace catalogue {

class MediaService;

// Search as you type: an edit waits for the listing timings' quiet time
// (500 ms) before it asks the service; the latest answer is kept for the
// results panel. Only the latest request applies: an answer that arrives
// after a newer request, a clear, a stop or the controller's end is dropped.
class LiveSearchController : public QObject {
    Q_OBJECT
public:
    explicit LiveSearchController(MediaService* media, QObject* parent = nullptr);
    ~LiveSearchController() override;

    const QString& text() const { return text_; }
    const QList<LiveSearchResult>& results() const { return results_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    // The latest search could not be done (the panel says so, never "no results").
    bool error() const { return error_; }
    bool isWaiting() const;  // a debounce timer is pending

    // Every edit of the field: restarts the wait for a text that is not blank;
    // a blank one empties the results at once.
    void onLiveSearchChanged(const QString& text);
    // One request for `query` and its outcome; finishes once its answer was applied or dropped.
    QFuture<void> runLiveSearch(const QString& query);
    // The failed search again.
    void retryLiveSearch() { runLiveSearch(lastQuery_); }
    // Empties the text and the results, clears the busy flag, stops the wait.
    void clearLiveSearch();
    // Stops the wait and drops an answer under way (the panel was hidden).
    void stopPending();

Q_SIGNALS:
    void changed();

private:
    MediaService* media_;
    QTimer* debounce_;
    QString text_;
    QString pendingQuery_;
    QList<LiveSearchResult> results_;
    QString lastQuery_;
    bool loading_ = false;
    bool error_ = false;
    LatestRequest searches_;
};

}  // namespace catalogue
