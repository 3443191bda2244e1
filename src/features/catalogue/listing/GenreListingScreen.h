#pragma once

#include "core/ContentRef.h"
#include "ui/components/CataloguePage.h"

namespace catalogue {

class GenreListingController;

// The titles of one genre and media type, opened from the category page.
class GenreListingScreen : public CataloguePage {
    Q_OBJECT
public:
    // typeKey: "movie", "series" or "anime".
    GenreListingScreen(QString title, QString typeKey, QString genre, GenreListingController* controller,
                       QWidget* parent = nullptr);
    ~GenreListingScreen() override;
    PageDescriptor pageDescriptor() const override;
    GenreListingController* controller() const { return controller_; }

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    QString title_;
    QString typeKey_;
    QString genre_;
    GenreListingController* controller_;
};

}  // namespace catalogue
