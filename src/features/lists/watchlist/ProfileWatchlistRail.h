#pragma once

#include "core/LatestRequest.h"
#include "core/MediaCard.h"

#include <QList>
#include <QWidget>

class StyledButton;
class QVBoxLayout;
class WatchlistRepository;

namespace lists {

// The profile tab's watchlist panel: the first five cards of the watchlist
// and a button to the whole list. Reloads on every invalidation of the
// watchlist; a reload shows no spinner again and a failure keeps the cards
// (with none yet, it says the list could not be loaded and offers a retry).
class ProfileWatchlistRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 5;
    explicit ProfileWatchlistRail(WatchlistRepository* repository, QWidget* parent = nullptr);

    const QList<MediaCard>& items() const { return items_; }
    bool loading() const { return loading_; }
    int shownCardCount() const;
    StyledButton* showAllButton() const { return showAll_; }
    void loadWatchlistRail();

private:
    void refresh();

    WatchlistRepository* repository_;
    QList<MediaCard> items_;
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
    QWidget* band_ = nullptr;
    QVBoxLayout* bandLayout_ = nullptr;
    StyledButton* showAll_ = nullptr;
};

}  // namespace lists
