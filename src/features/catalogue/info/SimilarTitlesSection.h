#pragma once

#include "features/catalogue/detail/TitlePageServices.h"

#include <QWidget>

class QStackedLayout;
class MediaPosterCard;

namespace catalogue {

class SimilarTitlesController;

// The similar-titles tab: a spinner, the empty text, or a rail of poster
// cards that open their own title pages.
class SimilarTitlesSection : public QWidget {
    Q_OBJECT
public:
    // Its own controller over `services`, which starts loading.
    SimilarTitlesSection(qint64 contentId, const TitlePageServices& services, QWidget* parent = nullptr);
    // Shows `controller`.
    SimilarTitlesSection(qint64 contentId, SimilarTitlesController* controller, QWidget* parent = nullptr);
    SimilarTitlesController* controller() const { return controller_; }
    // What shows: "loading", "empty" or "list".
    QString shownState() const { return shown_; }
    QList<MediaPosterCard*> cards() const;

private:
    SimilarTitlesSection(qint64 contentId, SimilarTitlesController* controller, const TitlePageServices& services,
                         QWidget* parent);
    void refresh();
    SimilarTitlesController* controller_;
    QWidget* body_ = nullptr;
    QString shown_;
};

}  // namespace catalogue
