#pragma once

#include "features/lists/playlists/PublicPlaylistSummary.h"
#include "features/lists/playlists/TitleListsController.h"

#include <QFuture>
#include <QWidget>

class StyledButton;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace lists {

// One public playlist on the title page: its creator, name, followers, the
// follow button (not on the user's own lists) and the items button.
class TitleListCard : public QWidget {
    Q_OBJECT
public:
    TitleListCard(const PublicPlaylistSummary& summary, int index, QWidget* parent = nullptr);
    const PublicPlaylistSummary& summary() const { return summary_; }
    StyledButton* followButton() const { return follow_; }
    StyledButton* itemsButton() const { return items_; }

Q_SIGNALS:
    void followTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PublicPlaylistSummary summary_;
    StyledButton* follow_ = nullptr;
    StyledButton* items_ = nullptr;
};

// The title page's section of other users' lists that hold the title.
class TitleListsSection : public QWidget {
    Q_OBJECT
public:
    // Builds its controller over `deps` for the title `contentId`.
    TitleListsSection(qint64 contentId, TitleListsController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit TitleListsSection(TitleListsController* controller, QWidget* parent = nullptr);

    TitleListsController* controller() const { return controller_; }
    QList<TitleListCard*> cards() const;
    QWidget* body() const { return body_; }
    // The follow button of card `index`.
    QFuture<void> onTitleListFollowTap(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The side margins follow the page's padding, known once the section sits on the page.
    void updatePadding();

    TitleListsController* controller_;
    QHBoxLayout* head_ = nullptr;
    int side_ = -1;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
};

}  // namespace lists
