/*
 * Keeps the categories page's state behind a single changed() signal: a tab index picks a type
 * key, the key starts a repository load, and the answer replaces the genre and popular lists.
 */
#include "features/catalogue/categories/GenresController.h"

#include "features/catalogue/categories/CategoryDataRepository.h"

namespace catalogue {

GenresController::GenresController(CategoryDataRepository* repository, QObject* parent)
    : QObject(parent), repository_(repository) {
    loadCategories(typeKeys_.first());
}

void GenresController::loadCategories(const QString& type) {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, repository_->loadCategoriesData(type),
        [this](const CategoriesData& data) {
            genres_ = data.allGenres;
            popularItems_ = data.popularItems;
            // The old index pointed into the previous genre list, so it cannot carry over to the
            // new one.
            selectedGenre_ = -1;
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

void GenresController::selectMediaTypeTab(int index) {
    // Tapping the current tab again starts no second load, and an index outside 0 to 2 is dropped.
    if (index == selectedType_ || index < 0 || index >= typeKeys_.size()) return;
    selectedType_ = index;
    Q_EMIT changed();
    loadCategories(typeKeys_.at(index));
}

void GenresController::selectGenre(int index) {
    selectedGenre_ = index;
    Q_EMIT changed();
}

QString GenresController::listingTitleFor(const QString& genre) const {
    return selectedTypeLabel() + QStringLiteral(" های ") + genre;
}

}  // namespace catalogue
