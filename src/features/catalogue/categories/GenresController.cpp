#include "features/catalogue/categories/GenresController.h"

#include "features/catalogue/categories/CategoryDataRepository.h"
#include "core/AppServices.h"

#include <QPointer>

GenresController::GenresController(CategoryDataRepository* repository, QObject* parent)
    : QObject(parent),
      repository_(repository ? repository : &*AppServices::instance().categoryDataRepository) {
    loadCategories(typeKeys_.first());
}

void GenresController::loadCategories(const QString& type) {
    const quint64 sequence = ++sequence_;
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    QPointer<GenresController> self(this);
    repository_->loadCategoriesData(type)
        .then(this,
              [self, sequence](const CategoriesData& data) {
                  if (!self || sequence != self->sequence_) return;
                  self->genres_ = data.allGenres;
                  self->popularItems_ = data.popularItems;
                  self->selectedGenre_ = -1;
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self, sequence] {
            if (!self || sequence != self->sequence_) return;
            self->loading_ = false;
            self->error_ = true;
            Q_EMIT self->changed();
        });
}

void GenresController::selectMediaTypeTab(int index) {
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
