/*
 * Keeps the top-250 list and its load flags for a screen, leaving the page arithmetic to a
 * ClientPager and announcing changes with changed().
 */
#pragma once

#include "core/ClientPaging.h"
#include "core/ContentRef.h"
#include "features/catalogue/ranking/RankingModels.h"

#include <QObject>

namespace catalogue {

class MediaService;

// The top-250 page's state: one load when created, ten rows a page.
class Top250Controller : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    explicit Top250Controller(MediaType type, MediaService* media, QObject* parent = nullptr);
    MediaType type() const { return type_; }
    int page() const { return list_.page(); }
    const QList<Top250Item>& items() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int totalPages() const;
    QList<Top250Item> pageItems() const;
    void loadTop250();
    void setPage(int n);
    // Asks for page 0 from the first page; setPage() stays silent when the pager refuses a number.
    void previousPage() { setPage(list_.page() - 1); }
    void nextPage() { setPage(list_.page() + 1); }

Q_SIGNALS:
    void changed();

private:
    MediaType type_;
    MediaService* media_;
    // Holds both the full list and the current page, so the two are kept in one place.
    ClientPager<Top250Item> list_{kPageSize};
    bool loading_ = true;
    bool error_ = false;
};

}  // namespace catalogue
