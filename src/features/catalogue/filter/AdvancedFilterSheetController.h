#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace catalogue {

class CategoryDataRepository;

// The IMDb minimums the filter sheet offers, in order, with their labels.
QList<QPair<int, QString>> imdbChoices();

// The filter sheet's state: a minimum IMDb score and, when genres are shown,
// one genre out of the service's list (searchable). Nothing is sent until apply.
class AdvancedFilterSheetController : public QObject {
    Q_OBJECT
public:
    // The genres come from `repository` (none: no genres). With showGenres they load at once.
    AdvancedFilterSheetController(QString initialGenre, int initialMinImdb, bool showGenres,
                                  CategoryDataRepository* repository = nullptr, QObject* parent = nullptr);

    bool showGenres() const { return showGenres_; }
    const QString& chosenGenre() const { return chosenGenre_; }
    int chosenMinImdb() const { return chosenMinImdb_; }
    const QStringList& genreList() const { return genreList_; }
    const QStringList& visibleGenres() const { return visibleGenres_; }
    bool genresLoading() const { return genresLoading_; }
    const QString& searchText() const { return search_; }

    void chooseGenre(const QString& genre);
    void chooseMinImdb(int minimum);
    // Every change of the genre search: the genres whose lower-case form holds
    // the lower-case text (not trimmed), in order.
    void setSearchText(const QString& text);

    // What "اعمال فیلتر" hands back: the chosen genre and minimum.
    QPair<QString, int> applied() const { return {chosenGenre_, chosenMinImdb_}; }
    // What "پاک کردن" hands back: no genre ("") and no minimum; a sheet without
    // genres keeps the genre it was opened with.
    QPair<QString, int> cleared() const { return {showGenres_ ? QString() : chosenGenre_, 0}; }

Q_SIGNALS:
    void changed();

private:
    void loadGenres();
    void refilter();

    bool showGenres_;
    CategoryDataRepository* repository_;
    QString chosenGenre_;
    int chosenMinImdb_;
    QStringList genreList_;
    QStringList visibleGenres_;
    bool genresLoading_ = true;
    QString search_;
};

}  // namespace catalogue
