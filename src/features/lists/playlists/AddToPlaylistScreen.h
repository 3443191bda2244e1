#pragma once

#include "features/lists/playlists/AddToPlaylistController.h"
#include "ui/components/TextFieldScreenState.h"

class StyledButton;
class QScrollArea;
class QVBoxLayout;

namespace lists {

// The add page of one playlist: a title search whose result cards each carry
// a plus button that adds the title; the cards themselves open nothing.
class AddToPlaylistScreen : public TextFieldScreenState {
    Q_OBJECT
public:
    AddToPlaylistScreen(qint64 playlistId, AddToPlaylistController::Dependencies deps, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;

    AddToPlaylistController* controller() const { return controller_; }
    StyledButton* searchButton() const { return searchButton_; }
    QWidget* resultsArea() const { return results_; }
    // The plus buttons of the result cards, in the results' order.
    QList<StyledButton*> addButtons() const;

protected:
    void initScreen() override;

private:
    void refreshResults();

    qint64 playlistId_;
    AddToPlaylistController* controller_ = nullptr;
    AddToPlaylistController::Dependencies deps_;
    QScrollArea* scroll_ = nullptr;
    StyledButton* searchButton_ = nullptr;
    QWidget* results_ = nullptr;
    QVBoxLayout* resultsLayout_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace lists
