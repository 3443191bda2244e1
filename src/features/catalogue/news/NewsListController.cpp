/*
 * Keeps one fetched list and the choices that produced it. A new category or sort goes back to the
 * first page and fetches again, while a page change only moves within the list already held.
 * Listeners get a bare changed signal and read the state back, so the fields are set before it is
 * emitted.
 */
#include "features/catalogue/news/NewsListController.h"

#include "core/ClientPaging.h"
#include "features/catalogue/news/NewsRatings.h"
#include "features/catalogue/news/NewsService.h"

namespace catalogue {

NewsListController::NewsListController(NewsService* news, QObject* parent)
    : QObject(parent), news_(news), sortLabels_{QStringLiteral("پیشفرض"), QStringLiteral("جدیدترین ها"),
                                                QStringLiteral("پربازدید ترین ها"), QStringLiteral("پر لایک ترین ها"),
                                                QStringLiteral("پر کامنت ترین ها")} {
    // A rate accepted on a news page shows on its card, and on the page opened from it next.
    connect(news_->ratings(), &NewsRatings::rated, this, [this](const NewsItem& rated) {
        QList<NewsItem> items = list_.items();
        bool held = false;
        for (NewsItem& item : items)
            if (item.id == rated.id) {
                // learnRate stores the rate before it emits, so latest already has it; only the
                // counts and the own rate are replaced.
                item = news_->ratings()->latest(item);
                held = true;
            }
        if (!held) return;
        list_.setItems(items);
        Q_EMIT changed();
    });
    loadNewsList();
}

int NewsListController::totalPages() const { return list_.totalPages(); }
QList<NewsItem> NewsListController::pageItems() const { return list_.pageItems(); }

QString NewsListController::categoryWireName(const QString& label) {
    return label == QStringLiteral("انیمه") ? QStringLiteral("anime") : QStringLiteral("movie");
}

QString NewsListController::sortWireName(const QString& label) {
    if (label == QStringLiteral("پربازدید ترین ها")) return QStringLiteral("popular");
    if (label == QStringLiteral("پر لایک ترین ها")) return QStringLiteral("most_liked");
    if (label == QStringLiteral("پر کامنت ترین ها")) return QStringLiteral("most_commented");
    // The default and the newest label both end here, as does a label that matches none above.
    return QStringLiteral("newest");
}

void NewsListController::loadNewsList() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, news_->fetchNewsList(categoryWireName(category_), sortWireName(sort_)),
        [this](const QList<NewsItem>& items) {
            list_.setItems(items);
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            // A failed load drops the old items too, so the error never stands beside a stale
            // list.
            list_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

void NewsListController::setCategory(const QString& label) {
    if (label == category_) return;
    category_ = label;
    list_.firstPage();
    loadNewsList();
}

// Unlike setCategory, this fetches again even when the label is the current one.
void NewsListController::setSort(const QString& label) {
    sort_ = label;
    list_.firstPage();
    loadNewsList();
}

void NewsListController::setPage(int n) {
    if (!list_.setPage(n)) return;
    Q_EMIT changed();
}

}  // namespace catalogue
