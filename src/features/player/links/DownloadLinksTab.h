#pragma once

#include "core/ContentRef.h"
#include "features/player/links/DownloadLinksController.h"

#include <memory>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace player {

class LinkSeasonDropdown;
class LinkTypeDropdown;
class LinkVersionCard;
class TextClipboard;

// The title page's download tab: the preferred downloader, the type and season
// choosers and one card per version of the current choice.
class DownloadLinksTab : public QWidget {
    Q_OBJECT
public:
    DownloadLinksTab(ContentRef content, LinkControllerServices services, std::shared_ptr<TextClipboard> clipboard,
                     QWidget* parent = nullptr);

    DownloadLinksController* controller() const { return controller_; }
    QLabel* downloaderLabel() const { return downloader_; }
    QLabel* emptyLabel() const { return empty_; }
    QLabel* seasonHeading() const { return seasonHeading_; }
    LinkTypeDropdown* typeDropdown() const { return typeDropdown_; }
    LinkSeasonDropdown* seasonDropdown() const { return seasonDropdown_; }
    QList<LinkVersionCard*> cards() const;

    // The route the title page asks the page registry for.
    static QString route();

private:
    void refresh();
    void rebuildBody();

    DownloadLinksController* controller_;
    std::shared_ptr<TextClipboard> clipboard_;
    QLabel* downloader_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* seasonHeading_ = nullptr;
    LinkTypeDropdown* typeDropdown_ = nullptr;
    LinkSeasonDropdown* seasonDropdown_ = nullptr;
    QList<QPointer<LinkVersionCard>> cards_;
    QString shownType_;
    int shownSeason_ = -1;
};

}  // namespace player
