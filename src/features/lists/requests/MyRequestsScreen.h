#pragma once

#include "features/lists/requests/MovieRequestDetailsDialog.h"
#include "features/lists/requests/MyRequestsController.h"
#include "features/lists/requests/NewMovieRequestDialog.h"
#include "ui/components/LoadingViews.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QList>
#include <QPointer>

class AccountButton;
class PaginationBarLite;
class QLabel;
class QScrollArea;
class QVBoxLayout;
struct MovieRequest;

namespace lists {

class MovieRequestTile;

// The user's requests for titles the service does not carry yet, five to a
// page, with their details and a dialog for a new one.
class MyRequestsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit MyRequestsScreen(MyRequestsController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit MyRequestsScreen(MyRequestsController* controller, QWidget* parent = nullptr);
    ~MyRequestsScreen() override;

    PageDescriptor pageDescriptor() const override;

    MyRequestsController* controller() const { return controller_; }
    const QList<MovieRequestTile*>& tiles() const { return tiles_; }
    QWidget* loadingView() const { return loading_; }
    QLabel* emptyText() const { return empty_; }
    PaginationBarLite* pageBar() const { return bar_; }
    AccountButton* newRequestButton() const { return newRequest_; }
    // The open new-request dialog, or nullptr.
    NewMovieRequestDialog* newRequestDialog() const { return dialog_; }

    void openNewRequestDialog();
    void openRequestDetails(const MovieRequest& request);
    // The dialog's submit button.
    void submitMovieRequest();

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    MyRequestsController* controller_;
    MyRequestsController::Dependencies deps_;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    LoadingView* loading_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* failed_ = nullptr;
    QWidget* expired_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QVBoxLayout* barBox_ = nullptr;
    QList<MovieRequestTile*> tiles_;
    PaginationBarLite* bar_ = nullptr;
    AccountButton* newRequest_ = nullptr;
    QPointer<NewMovieRequestDialog> dialog_;
};

}  // namespace lists
