#pragma once

#include "core/ContentRef.h"
#include "ui/components/CataloguePage.h"

class FilteredListingController;
class GenreListingController;
class ServerListingController;

// The titles of one genre and media type, opened from the category page.
class GenreListingScreen : public CataloguePage {
    Q_OBJECT
public:
    // typeKey: "movie", "series" or "anime".
    GenreListingScreen(QString title, QString typeKey, QString genre, GenreListingController* controller = nullptr,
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
    bool own_;
};

// Every title of one media type, opened by the home feed's see-all arrows.
class FilteredListingScreen : public CataloguePage {
    Q_OBJECT
public:
    FilteredListingScreen(MediaType type, QString title, QString emptyText,
                          FilteredListingController* controller = nullptr, QWidget* parent = nullptr);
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
    bool own_;
};
