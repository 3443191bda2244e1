/*
 * Keeps the state behind one people list: its role, the chosen sort, a client-side pager of people
 * and the loading and error flags. A view reads the getters after changed() and steers the list
 * through loadArtists, setSort and setPage.
 */
#pragma once

#include "core/ClientPaging.h"
#include "core/ContentRef.h"
#include "core/LatestRequest.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace catalogue {

class ArtistsRepository;

// The actors or directors list: a sort choice and 15 people a page.
class ArtistsListController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    // Starts the first load at once.
    explicit ArtistsListController(QString role, ArtistsRepository* repository, QObject* parent = nullptr);

    const QString& role() const { return role_; }
    const QStringList& sortLabels() const { return sortLabels_; }
    const QString& sort() const { return sort_; }
    int page() const { return list_.page(); }
    const QList<PersonRef>& items() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int totalPages() const;
    QList<PersonRef> pageItems() const;
    static QString sortWireName(const QString& label);

    void loadArtists();
    void setSort(const QString& label);
    void setPage(int n);
    // The target is not clamped here: on the first page the number one below it goes to setPage as
    // it is.
    void previousPage() { setPage(list_.page() - 1); }
    void nextPage() { setPage(list_.page() + 1); }

Q_SIGNALS:
    void changed();

private:
    QString role_;
    ArtistsRepository* repository_;
    QStringList sortLabels_;
    QString sort_ = QStringLiteral("پیشفرض");
    ClientPager<PersonRef> list_{kPageSize};
    // True from construction, so a view drawn before the first answer shows its loading state and
    // not the empty-list text.
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
