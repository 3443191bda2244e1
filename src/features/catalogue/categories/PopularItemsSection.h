#pragma once

#include "features/catalogue/categories/CategoriesData.h"

#include <functional>
#include <QWidget>

namespace catalogue {

// The strip of a type's popular items; a tap opens the item as a genre.
class PopularItemsSection : public QWidget {
    Q_OBJECT
public:
    PopularItemsSection(const QList<PopularItem>& items, std::function<void(const PopularItem&)> onTap,
                        QWidget* parent = nullptr);
    QList<QWidget*> cards() const { return cards_; }

private:
    QList<QWidget*> cards_;
};

}  // namespace catalogue
