#pragma once

#include "core/LatestRequest.h"
#include "features/catalogue/categories/CategoriesData.h"

#include <QObject>
#include <QStringList>

namespace catalogue {

class CategoryDataRepository;

// The categories page's state: the media type chosen on the switch, its genres
// and popular items, the highlighted genre. Starts loading "movie" when created.
class GenresController : public QObject {
    Q_OBJECT
public:
    explicit GenresController(CategoryDataRepository* repository, QObject* parent = nullptr);

    const QStringList& typeLabels() const { return typeLabels_; }
    const QStringList& typeKeys() const { return typeKeys_; }
    int selectedType() const { return selectedType_; }
    QString selectedTypeKey() const { return typeKeys_.value(selectedType_); }
    QString selectedTypeLabel() const { return typeLabels_.value(selectedType_); }
    const QStringList& genres() const { return genres_; }
    const QList<PopularItem>& popularItems() const { return popularItems_; }
    int selectedGenre() const { return selectedGenre_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }

    // Only the latest load applies: an answer for a type no longer chosen is dropped.
    void loadCategories(const QString& type);
    void selectMediaTypeTab(int index);
    void selectGenre(int index);
    // The title of a genre's listing: the type's label, " های " and the genre.
    QString listingTitleFor(const QString& genre) const;

Q_SIGNALS:
    void changed();

private:
    CategoryDataRepository* repository_;
    const QStringList typeLabels_{QStringLiteral("فیلم"), QStringLiteral("سریال"), QStringLiteral("انیمه")};
    const QStringList typeKeys_{QStringLiteral("movie"), QStringLiteral("series"), QStringLiteral("anime")};
    int selectedType_ = 0;
    QStringList genres_;
    QList<PopularItem> popularItems_;
    int selectedGenre_ = -1;
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
