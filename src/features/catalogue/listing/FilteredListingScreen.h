#pragma once

#include "core/ContentRef.h"
#include "ui/components/CataloguePage.h"

namespace catalogue {

class FilteredListingController;

// Every title of one media type, opened by the home feed's see-all arrows.
class FilteredListingScreen : public CataloguePage {
    Q_OBJECT
public:
    FilteredListingScreen(MediaType type, QString title, QString emptyText, FilteredListingController* controller,
                          QWidget* parent = nullptr);
    ~FilteredListingScreen() override;
    PageDescriptor pageDescriptor() const override;
    FilteredListingController* controller() const { return controller_; }
    // The home feed's title and empty text of each media type.
    static QPair<QString, QString> textsFor(MediaType type);

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    MediaType type_;
    QString title_;
    QString emptyText_;
    FilteredListingController* controller_;
};

}  // namespace catalogue
