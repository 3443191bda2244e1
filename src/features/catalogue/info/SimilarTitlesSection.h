#pragma once

#include <QWidget>

class SimilarTitlesController;
class QStackedLayout;

// The similar-titles tab: a spinner, the empty text, or a rail of poster
// cards that open their own title pages.
class SimilarTitlesSection : public QWidget {
    Q_OBJECT
public:
    // `controller` nullptr: the section makes its own over AppServices.
    explicit SimilarTitlesSection(qint64 contentId, SimilarTitlesController* controller = nullptr,
                                  QWidget* parent = nullptr);
    SimilarTitlesController* controller() const { return controller_; }
    // What shows: "loading", "empty" or "list".
    QString shownState() const { return shown_; }
    QList<class MediaPosterCard*> cards() const;

private:
    void refresh();
    SimilarTitlesController* controller_;
    QWidget* body_ = nullptr;
    QString shown_;
};
