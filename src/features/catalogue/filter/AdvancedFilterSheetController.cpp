/*
 * Holds the filter sheet's choices and derives the visible genres from the loaded list and the
 * search text. Each setter stores its value and then emits changed, from which a view redraws. The
 * genres load asynchronously from the constructor, and success and failure both end the loading
 * state and emit the same signal.
 */
#include "features/catalogue/filter/AdvancedFilterSheetController.h"

#include "features/catalogue/categories/CategoryDataRepository.h"
#include "features/catalogue/listing/FilterParams.h"

#include <QPointer>

namespace catalogue {

// 0 stands for no minimum. An initial minimum not listed here, such as 4, is kept but matches no
// chip.
QList<QPair<int, QString>> imdbChoices() {
    return {{0, QStringLiteral("پیش\u200cفرض")}, {5, QStringLiteral("بالای ۵")}, {6, QStringLiteral("بالای ۶")},
            {7, QStringLiteral("بالای ۷")},      {8, QStringLiteral("بالای ۸")}, {9, QStringLiteral("بالای ۹")}};
}

AdvancedFilterSheetController::AdvancedFilterSheetController(QString initialGenre, int initialMinImdb, bool showGenres,
                                                             CategoryDataRepository* repository, QObject* parent)
    : QObject(parent), showGenres_(showGenres), repository_(repository), chosenGenre_(std::move(initialGenre)),
      chosenMinImdb_(initialMinImdb) {
    if (!showGenres_) {
        genresLoading_ = false;
        return;
    }
    loadGenres();
}

void AdvancedFilterSheetController::loadGenres() {
    CategoryDataRepository* repo = repository_;
    if (!repo) {  // nothing to load the genres from: the sheet offers the IMDb choices alone
        genresLoading_ = false;
        // During construction nobody is connected yet, so a view must also read the state once
        // itself.
        Q_EMIT changed();
        return;
    }
    QPointer<AdvancedFilterSheetController> self(this);
    repo->loadFilterGenres()
        .then(this,
              [self](const QStringList& genres) {
                  if (!self) return;
                  self->genreList_ = QStringList{allGenresLabel()} + genres;
                  // The genres show whole until the next edit of the search.
                  self->visibleGenres_ = self->genreList_;
                  // Selects the first entry when no genre was given. From then on applied returns
                  // this label, not an empty string.
                  if (self->chosenGenre_.isEmpty()) self->chosenGenre_ = allGenresLabel();
                  self->genresLoading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self] {
            if (!self) return;
            // The lists stay empty, but the spinner must still end.
            self->genresLoading_ = false;
            Q_EMIT self->changed();
        });
}

void AdvancedFilterSheetController::chooseGenre(const QString& genre) {
    chosenGenre_ = genre;
    Q_EMIT changed();
}

void AdvancedFilterSheetController::chooseMinImdb(int minimum) {
    chosenMinImdb_ = minimum;
    Q_EMIT changed();
}

void AdvancedFilterSheetController::setSearchText(const QString& text) {
    search_ = text;
    refilter();
    Q_EMIT changed();
}

void AdvancedFilterSheetController::refilter() {
    // An empty search matches every genre, which brings back the whole list.
    const QString needle = search_.toLower();
    visibleGenres_.clear();
    for (const QString& g : genreList_)
        if (g.toLower().contains(needle)) visibleGenres_.append(g);
}

}  // namespace catalogue
