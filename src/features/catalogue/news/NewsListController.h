#pragma once

#include "core/ClientPaging.h"
#include "core/LatestRequest.h"
#include "features/catalogue/news/NewsItem.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace catalogue {

class NewsService;

// The news list: category, sort and ten items a page over a list fetched whole.
class NewsListController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    // Starts the first load at once.
    explicit NewsListController(NewsService* news, QObject* parent = nullptr);

    const QStringList& sortLabels() const { return sortLabels_; }
    const QString& category() const { return category_; }
    const QString& sort() const { return sort_; }
    int page() const { return list_.page(); }
    const QList<NewsItem>& items() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int totalPages() const;
    QList<NewsItem> pageItems() const;

    // The wire names of a category label and a sort label.
    static QString categoryWireName(const QString& label);
    static QString sortWireName(const QString& label);

    void loadNewsList();
    void setCategory(const QString& label);
    void setSort(const QString& label);
    void setPage(int n);
    void previousPage() { setPage(list_.page() - 1); }
    void nextPage() { setPage(list_.page() + 1); }

Q_SIGNALS:
    void changed();

private:
    NewsService* news_;
    QStringList sortLabels_;
    QString category_ = QStringLiteral("انیمه");
    QString sort_ = QStringLiteral("پیشفرض");
    ClientPager<NewsItem> list_{kPageSize};
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
