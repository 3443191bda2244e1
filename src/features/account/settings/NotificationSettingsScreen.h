#pragma once

#include "features/account/settings/NotificationSettingsController.h"
#include "ui/navigation/TrackedScreenState.h"

class AccountButton;
class PageLoadingIndicator;
class QScrollArea;
class QStackedWidget;

namespace account {

class SettingsActionsRow;
class SettingsCheckRow;
class SettingsPageColumn;

// Which account events the chat bot reports: three switches, save and reset.
// What the page says when the switches could not be read from the server.
QString notificationSettingsLoadFailedText();

class NotificationSettingsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit NotificationSettingsScreen(NotificationSettingsController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit NotificationSettingsScreen(NotificationSettingsController* controller, QWidget* parent = nullptr);
    ~NotificationSettingsScreen() override;

    PageDescriptor pageDescriptor() const override;
    NotificationSettingsController* controller() const { return controller_; }
    // The panel's spinner while loading.
    QWidget* loadingBox() const { return loading_; }
    QWidget* failedView() const { return failed_; }
    AccountButton* retryButton() const { return retry_; }
    SettingsCheckRow* ticketRow() const { return ticket_; }
    SettingsCheckRow* requestRow() const { return request_; }
    SettingsCheckRow* watchlistRow() const { return watchlist_; }
    SettingsActionsRow* actionsRow() const { return actions_; }

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    NotificationSettingsController* controller_;
    NotificationSettingsController::Dependencies deps_;
    QScrollArea* scroll_ = nullptr;
    SettingsPageColumn* column_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* failed_ = nullptr;
    AccountButton* retry_ = nullptr;
    QWidget* form_ = nullptr;
    SettingsCheckRow* ticket_ = nullptr;
    SettingsCheckRow* request_ = nullptr;
    SettingsCheckRow* watchlist_ = nullptr;
    SettingsActionsRow* actions_ = nullptr;
};

}  // namespace account
