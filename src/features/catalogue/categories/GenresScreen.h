#pragma once

#include "ui/navigation/TrackedScreenState.h"

class QScrollArea;
class QVBoxLayout;

namespace catalogue {

class CategoryDataRepository;
class GenreGrid;
class GenresController;
class MediaTypeTabs;

// Root tab 3: the media type switch, the type's popular items and its genres.
class GenresScreen : public TrackedScreenState {
    Q_OBJECT
public:
    explicit GenresScreen(CategoryDataRepository* repository, QWidget* parent = nullptr);
    ~GenresScreen() override;

    PageDescriptor pageDescriptor() const override;

    GenresController* controller() const { return controller_; }
    MediaTypeTabs* tabs() const { return tabs_; }
    QWidget* body() const { return body_; }
    GenreGrid* grid() const { return grid_; }

protected:
    void initScreen() override;

private:
    void render();
    QWidget* buildBody();

    CategoryDataRepository* repository_;
    GenresController* controller_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    MediaTypeTabs* tabs_ = nullptr;
    QWidget* body_ = nullptr;
    GenreGrid* grid_ = nullptr;
};

// Opens the listing of one genre of the controller's selected type (150 ms).
void openGenreListing(const GenresController& controller, const QString& genre);

}  // namespace catalogue
