#pragma once

#include "features/catalogue/news/NewsItem.h"

#include <functional>
#include <QList>
#include <QWidget>

class QLabel;

namespace catalogue {

class HomeNewsCard;

// The news rail: a 180 px high row of news cards (all the feed holds, at most 10).
class HomeNewsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 180;

    HomeNewsRow(const QList<NewsItem>& items, std::function<void(const NewsItem&)> onTap, QWidget* parent = nullptr);
    QList<HomeNewsCard*> cards() const { return cards_; }
    QLabel* emptyLabel() const { return empty_; }

private:
    QList<HomeNewsCard*> cards_;
    QLabel* empty_ = nullptr;
};

}  // namespace catalogue
