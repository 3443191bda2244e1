/*
 * Lets the user choose the player and owns the controller that holds the choice. The spinner and
 * scroll area exist from construction on; the column, dropdown, info text and actions row are null
 * until initScreen has run, so their getters return null before that.
 */
#pragma once

#include "features/account/settings/PlayerSettingsController.h"
#include "ui/navigation/TrackedScreenState.h"

class PageLoadingIndicator;
class QLabel;
class QScrollArea;

namespace account {

class SettingsActionsRow;
class SettingsDropdown;
class SettingsPageColumn;

// Which program plays online videos: the built-in player or an installed one.
class PlayerSettingsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit PlayerSettingsScreen(PlayerSettingsController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit PlayerSettingsScreen(PlayerSettingsController* controller, QWidget* parent = nullptr);
    ~PlayerSettingsScreen() override;

    PageDescriptor pageDescriptor() const override;
    PlayerSettingsController* controller() const { return controller_; }
    PageLoadingIndicator* loadingIndicator() const { return loading_; }
    SettingsDropdown* playerDropdown() const { return dropdown_; }
    QLabel* infoText() const { return info_; }
    SettingsActionsRow* actionsRow() const { return actions_; }

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    // Null until initScreen when the screen was built from dependencies; the destructor deletes it
    // in either case.
    PlayerSettingsController* controller_;
    // Filled by the dependencies constructor only; with a controller handed in, both pointers stay
    // null and are not read.
    PlayerSettingsController::Dependencies deps_;
    PageLoadingIndicator* loading_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    SettingsPageColumn* column_ = nullptr;
    SettingsDropdown* dropdown_ = nullptr;
    QLabel* info_ = nullptr;
    SettingsActionsRow* actions_ = nullptr;
};

}  // namespace account
