#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace catalogue {

class CategoryDataRepository;

// What the filter sheet hands back on apply and clear: the genre ("" for all) and the IMDb minimum.
using FilterSheetApply = std::function<void(const QString& genre, int minImdb)>;

// Where every filter sheet opened below loads its genres from, asked at each opening; the catalogue's page
// registration sets it.
void provideFilterSheetGenres(std::function<CategoryDataRepository*()> repository);

// Opens the filter sheet from the bottom of the root navigator's window on a
// transparent background and returns at once. Apply and clear close the sheet
// and then call onApply(genre, minimum); any other dismissal reports nothing.
void showAdvancedFilterSheet(const QString& initialGenre, int initialMinImdb, FilterSheetApply onApply,
                             bool showGenres = true);
// The same over the window of `anyWidget` (screens outside the navigators, tests).
void showAdvancedFilterSheetOver(QWidget* anyWidget, const QString& initialGenre, int initialMinImdb,
                                 FilterSheetApply onApply, bool showGenres = true);

}  // namespace catalogue
