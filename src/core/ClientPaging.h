#pragma once

#include <QList>

// A list shown whole, without a pager (the box office, a playlist's preview row),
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
