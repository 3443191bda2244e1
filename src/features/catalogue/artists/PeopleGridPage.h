#pragma once

#include "ui/components/CataloguePage.h"

#include <functional>
#include <QWidget>

namespace catalogue {

class ArtistCard;
class ArtistsListController;

// The paged grid of the actors and directors lists.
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
};

}  // namespace catalogue
