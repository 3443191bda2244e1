#pragma once

#include "features/lists/playlists/MyPlaylistsController.h"
#include "features/lists/playlists/UserPlaylist.h"
#include "ui/components/StyledButton.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QFuture>
#include <QLineEdit>
#include <QPointer>

class StyledButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class QWidget;

namespace lists {

// The user's own playlists, five to a page: a new-playlist button and a name
// search that cross-fade in one bar, then a panel per playlist with its first
// titles and a button to its own page.
class MyPlaylistsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    explicit MyPlaylistsScreen(MyPlaylistsController::Dependencies deps, QWidget* parent = nullptr);
    ~MyPlaylistsScreen() override;
    PageDescriptor pageDescriptor() const override { return pages::playlists(); }

    MyPlaylistsController* controller() const { return controller_; }
    QLineEdit* searchField() const { return searchField_; }
    StyledButton* newPlaylistButton() const { return newButton_; }
    StyledButton* searchButton() const { return searchOpenButton_; }
    StyledButton* closeSearchButton() const { return searchCloseButton_; }
    QWidget* actionRow() const { return actionRow_; }
    QWidget* searchRow() const { return searchRow_; }
    QWidget* listArea() const { return listArea_; }
    // The open create dialog's field and button (nullptr when it is not shown).
    QLineEdit* nameField() const { return nameField_; }
    StyledButton* createButton() const { return createButton_; }
    bool creating() const { return creating_; }
    // The search row's share of the bar (0 action row .. 1 search row).
    double searchRowOpacity() const { return searchShown_; }

    void openCreatePlaylistDialog();
    // The create dialog's button.
    void submitCreateDialog();
    QFuture<void> openPlaylistDetail(const UserPlaylist& playlist);

protected:
    void initScreen() override;

private:
    void build();
    void refresh();
    void refreshList();
    void crossFadeTo(bool searchOpen);
    void applyCrossFade(double searchShown);

    MyPlaylistsController* controller_ = nullptr;
    MyPlaylistsController::Dependencies deps_;
    QWidget* loading_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* actionRow_ = nullptr;
    QWidget* searchRow_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    StyledButton* newButton_ = nullptr;
    StyledButton* searchOpenButton_ = nullptr;
    StyledButton* searchCloseButton_ = nullptr;
    QWidget* listArea_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QPointer<QLineEdit> nameField_;
    QPointer<StyledButton> createButton_;
    QString nameText_;
    bool creating_ = false;
    bool shownSearch_ = false;
    double searchShown_ = 0;
    QPointer<QVariantAnimation> fade_;
};

}  // namespace lists
