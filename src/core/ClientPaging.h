#pragma once

#include <algorithm>
#include <functional>
#include <QList>

// A list shown whole, without a pager (a playlist's preview row),
// builds at most this many of its items: more than the service ever sends, and a
// bound on the widgets a runaway answer could make.
inline constexpr int kMostItemsShownWhole = 100;

// Lists fetched whole and paged on the client: pages count from 1, an empty
// list has one page.
inline int pageCountFor(qsizetype count, int pageSize) {
    const qsizetype pages = (count + pageSize - 1) / pageSize;
    return pages < 1 ? 1 : int(pages);
}

template <typename T>
QList<T> pageSlice(const QList<T>& items, int page, int pageSize) {
    if (items.isEmpty() || page < 1) return {};
    const qsizetype from = qsizetype(page - 1) * pageSize;
    if (from >= items.size()) return {};
    return items.mid(from, std::min<qsizetype>(pageSize, items.size() - from));
}

// Whether a page change to `n` applies: within 1..pages and not the current one.
inline bool acceptsPage(int n, int current, int pages) { return n >= 1 && n <= pages && n != current; }

// A list fetched whole and the page of it on show: what every client-paged
// controller holds. The page size may be a setting read at each use.
template <typename T>
class ClientPager {
public:
    explicit ClientPager(int pageSize) : pageSize_([pageSize] { return pageSize; }) {}
    explicit ClientPager(std::function<int()> pageSize) : pageSize_(std::move(pageSize)) {}

    const QList<T>& items() const { return items_; }
    int page() const { return page_; }
    int pageSize() const { return pageSize_(); }
    int totalPages() const { return pageCountFor(items_.size(), pageSize()); }
    QList<T> pageItems() const { return pageSlice(items_, page_, pageSize()); }
    QList<T> itemsOfPage(int page) const { return pageSlice(items_, page, pageSize()); }

    // A new list; the page stays (firstPage and clampToPage move it).
    void setItems(QList<T> items) { items_ = std::move(items); }
    void prepend(T item) { items_.prepend(std::move(item)); }
    void clear() { items_.clear(); }
    template <typename Pred>
    void removeIf(Pred pred) {
        items_.removeIf(pred);
    }
    // Re-orders what is held, equal items keeping their order.
    template <typename Less>
    void sortBy(Less less) {
        std::stable_sort(items_.begin(), items_.end(), less);
    }
    // True when `n` is another page within 1..totalPages, which is then shown.
    bool setPage(int n) {
        if (!acceptsPage(n, page_, totalPages())) return false;
        page_ = n;
        return true;
    }
    // `n` kept within 1..totalPages.
    void clampToPage(int n) { page_ = std::clamp(n, 1, totalPages()); }
    void firstPage() { page_ = 1; }

private:
    std::function<int()> pageSize_;
    QList<T> items_;
    int page_ = 1;
};
