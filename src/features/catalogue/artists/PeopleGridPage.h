#pragma once

#include "ui/components/CataloguePage.h"

#include <functional>
#include <QWidget>

class SlicedBuild;

namespace catalogue {

class ArtistCard;
class ArtistsListController;

// The paged grid of the actors and directors lists. A page's cards are made a
// few per turn of the event loop, the first rows at once; the grid has its
// whole height from the start.
class PeopleGridPage : public CataloguePage {
    Q_OBJECT
public:
    PeopleGridPage(PageDescriptor descriptor, QString role, QString title, QString emptyText,
                   ArtistsListController* controller, QWidget* parent = nullptr);
    ~PeopleGridPage() override;
    PageDescriptor pageDescriptor() const override { return descriptor_; }
    ArtistsListController* controller() const { return controller_; }
    QList<ArtistCard*> cards() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    PageDescriptor descriptor_;
    QString role_, title_, emptyText_;
    ArtistsListController* controller_;
    SlicedBuild* cards_;
};

}  // namespace catalogue
