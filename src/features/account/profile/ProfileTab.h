#pragma once

#include "features/account/profile/ProfileTabController.h"
#include "features/account/profile/ProfileTabSlots.h"
#include "ui/navigation/TrackedScreenState.h"

#include <functional>

class AccountButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace account {

class AccountStatusCard;
class ProfileShortcuts;
class WatchStatsCard;

// Root tab 4: the account status, the watch statistics, the shortcuts, the
// watchlist rail and the support card. Built afresh after every login and
// logout; it fetches the account once. A failed fetch shows an error with a retry.
class ProfileTab : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit ProfileTab(ProfileTabController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit ProfileTab(ProfileTabController* controller, QWidget* parent = nullptr);
    ~ProfileTab() override;

    PageDescriptor pageDescriptor() const override;

    ProfileTabController* controller() const { return controller_; }
    QWidget* loadingIndicator() const { return loading_; }
    QWidget* errorView() const { return error_; }
    AccountButton* retryButton() const { return retry_; }
    AccountStatusCard* statusCard() const { return status_; }
    WatchStatsCard* statsCard() const { return stats_; }
    ProfileShortcuts* shortcuts() const { return shortcuts_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Shown in place of the account when the tab was built without a session.
    QWidget* signedOutView() const { return signedOut_; }
    AccountButton* loginButton() const { return login_; }

protected:
    void initScreen() override;

private:
    void refresh();

    ProfileTabController* controller_;
    ProfileTabController::Dependencies deps_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* error_ = nullptr;
    AccountButton* retry_ = nullptr;
    QWidget* cardsBox_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    AccountStatusCard* status_ = nullptr;
    WatchStatsCard* stats_ = nullptr;
    ProfileShortcuts* shortcuts_ = nullptr;
    QWidget* rail_ = nullptr;
    QWidget* support_ = nullptr;
    QWidget* signedOut_ = nullptr;
    AccountButton* login_ = nullptr;
};

}  // namespace account
