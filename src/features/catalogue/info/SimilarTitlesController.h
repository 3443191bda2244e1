/*
 * Holds the request state and titles of one content id for a view to read. The view connects to
 * changed(), has the load started and reads the accessors again on each signal, which carries no
 * data itself.
 */
#pragma once

#include "core/LatestRequest.h"
#include "core/MediaCard.h"

#include <QList>
#include <QObject>

namespace catalogue {

class MediaService;

// The similar-titles tab's state; it loads once when created by its section.
class SimilarTitlesController : public QObject {
    Q_OBJECT
public:
    explicit SimilarTitlesController(qint64 contentId, MediaService* media, QObject* parent = nullptr);

    qint64 contentId() const { return contentId_; }
    const QList<MediaCard>& items() const { return items_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    bool error() const { return error_; }
    bool hasError() const { return error(); }

    void loadSimilarTitles();

Q_SIGNALS:
    void changed();

private:
    qint64 contentId_;
    // Not deleted here; it has to be valid whenever loadSimilarTitles() is called.
    MediaService* media_;
    QList<MediaCard> items_;
    // True before any load, so a new view starts with its loading state.
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
