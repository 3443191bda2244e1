#pragma once

#include "core/ContentRef.h"
#include "features/lists/playlists/PublicPlaylistSummary.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>

namespace lists {

class PlaylistService;

// The public playlists that hold one title, for the title page, and their
// follow buttons. A follow moves the follower count by one only when the
// followed state really changes, never below 0; an answer without a state is
// a failure; a tap on a list whose toggle still runs is ignored.
class TitleListsController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        PlaylistService* service = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
    };
    TitleListsController(qint64 contentId, Dependencies deps, QObject* parent = nullptr);

    qint64 contentId() const { return contentId_; }
    const QList<PublicPlaylistSummary>& lists() const { return lists_; }
    bool loading() const { return loading_; }
    DetailActionStatus status() const { return status_; }
    bool lastFollowed() const { return lastFollowed_; }
    bool isToggling(qint64 playlistId) const { return toggling_.contains(playlistId); }

    QFuture<void> loadTitleLists();
    // True when the toggle went through.
    QFuture<bool> toggleTitleListFollow(int index);
    // Back to idle without a notification.
    void resetTitleListsStatus() { status_ = DetailActionStatus::idle; }

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    qint64 contentId_;
    QList<PublicPlaylistSummary> lists_;
    bool loading_ = true;
    DetailActionStatus status_ = DetailActionStatus::idle;
    bool lastFollowed_ = false;
    QSet<qint64> toggling_;
};

}  // namespace lists
