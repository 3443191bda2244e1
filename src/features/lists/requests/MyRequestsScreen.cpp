/*
 * Shows the user's movie requests and lets them write a new one. The constructor builds the fixed
 * parts, initScreen() brings in the controller, and from then on refresh() rebuilds the visible
 * state from the controller whenever it reports a change. Taps go the other way: the page bar, the
 * retry button and the submit button call the controller, whose signal leads back to refresh().
 * Dialogs live in overlays above the screen, so callbacks that might outlast the screen hold
 * guarded pointers.
 */
#include "features/lists/requests/MyRequestsScreen.h"

#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/requests/MovieRequestDetailsDialog.h"
#include "features/lists/requests/MovieRequestTile.h"
#include "features/lists/requests/MyRequestsController.h"
#include "features/lists/requests/NewMovieRequestDialog.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/ScrollController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lists {

namespace {
// While a request is being sent, a tap outside the dialog and Escape do nothing.
class SubmitGuard : public QObject {
public:
    // The guarded pointer becomes null if the controller goes first; the filter then lets every
    // event through.
    SubmitGuard(MyRequestsController* controller, QObject* parent) : QObject(parent), controller_(controller) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!controller_ || !controller_->submitting()) return false;
        // Returning true ends the event here, before the watched object sees it.
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        return false;
    }

private:
    QPointer<MyRequestsController> controller_;
};

// Keeps 20 free on each side of the window, but never goes below 260. For a preferred 440, a
// window of 1000 gives 440, one of 400 gives 360, and one of 280 gives 260 rather than 240.
int dialogWidthFor(const QWidget* w, int preferred) { return qMax(260, qMin(preferred, w->window()->width() - 40)); }
}  // namespace

// Builds the same screen with no controller and keeps the dependencies, from which initScreen()
// makes one. Loading therefore does not start before that call.
MyRequestsScreen::MyRequestsScreen(MyRequestsController::Dependencies deps, QWidget* parent)
    : MyRequestsScreen(static_cast<MyRequestsController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

MyRequestsScreen::MyRequestsScreen(MyRequestsController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("my-requests-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 130, 0, 150);
    column_ = new QWidget(content);
    // The equal stretches on both sides centre the column; its width is set in resizeEvent().
    centre->addStretch(1);
    centre->addWidget(column_, 0, Qt::AlignTop);
    centre->addStretch(1);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);

    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("درخواست های من"), 18, 700, theme::color(theme::kOnSurface), column_));
    header->addStretch(1);
    newRequest_ = new AccountButton(QStringLiteral("درخواست جدید"), AccountButton::Look::filled, column_);
    newRequest_->setObjectName(QStringLiteral("requests-new"));
    newRequest_->setFixedHeight(42);
    header->addWidget(newRequest_);
    col->addLayout(header);
    col->addSpacing(20);
    // The loading, empty, failure and expired views all stand in this column at once, and
    // refresh() decides which of them is visible.
    loading_ = new LoadingView(200, column_);
    col->addWidget(loading_);
    empty_ = plainLabel(QStringLiteral("شما هنوز درخواستی ثبت نکرده‌اید."), 14, 400,
                        theme::color(theme::kNeutral), column_);
    empty_->setObjectName(QStringLiteral("requests-empty"));
    empty_->setAlignment(Qt::AlignHCenter);
    empty_->setContentsMargins(0, 50, 0, 0);
    col->addWidget(empty_);
    failed_ = new LoadFailedView(
        [this] {
            // The controller is still null between the constructor that takes dependencies and
            // initScreen().
            if (controller_) controller_->retryMovieRequests();
        },
        QStringLiteral(
            "درخواست‌ها بارگذاری نشد؛ ارتباط با سرور برقرار نشد"),
        false, column_);
    failed_->hide();
    col->addWidget(failed_);
    // Reached only with a session: a failure without one is an expired login.
    expired_ = new SessionExpiredView(column_);
    expired_->hide();
    col->addWidget(expired_);
    // This layout and the one for the page bar start empty; refresh() fills them.
    list_ = new QVBoxLayout;
    list_->setSpacing(15);
    col->addLayout(list_);
    col->addSpacing(40);
    barBox_ = new QVBoxLayout;
    col->addLayout(barBox_);
    col->addStretch(1);
}

// The new-request dialog belongs to an overlay, so it is closed here explicitly. Cutting the
// controller's connections keeps a late signal from reaching refresh() while the screen is being
// taken down.
MyRequestsScreen::~MyRequestsScreen() {
    if (dialog_) closeOverlayOf(dialog_);
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
}

PageDescriptor MyRequestsScreen::pageDescriptor() const { return pages::myRequests(); }

void MyRequestsScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    if (!controller_) controller_ = new MyRequestsController(deps_, this);
    // A controller that was handed in now belongs to the screen too and is deleted with it, so the
    // caller must not delete it as well.
    controller_->setParent(this);
    connect(controller_, &MyRequestsController::changed, this, &MyRequestsScreen::refresh);
    connect(newRequest_, &QPushButton::clicked, this, &MyRequestsScreen::openNewRequestDialog);
    // The controller may have begun or even finished loading before the connection above existed,
    // so its state is read once here.
    refresh();
}

void MyRequestsScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    const double pad = horizontalPaddingFor(this);
    // Never negative, even when the padding is more than the width. With a width of 1000 and a
    // padding of 20, 960 is available and the column takes 800; on a mobile layout it would take
    // all 960.
    const int available = qMax(0, int(width() - 2 * pad));
    column_->setFixedWidth(isMobile(this) ? available : qMin(800, available));
}

// Needs the controller, so it must not run before initScreen(). It works out the visible view,
// throws away the old tiles and page bar, and builds new ones for the current page.
void MyRequestsScreen::refresh() {
    const MyRequestsController& c = *controller_;
    loading_->setVisible(c.loading());
    // The same error is shown in two ways: without a session token as an expired login, otherwise
    // as a failed load with a retry. During loading neither appears.
    const bool expired = !c.loading() && c.error() && !hasSessionToken();
    failed_->setVisible(!c.loading() && c.error() && !expired);
    expired_->setVisible(expired);
    empty_->setVisible(!c.loading() && !c.error() && c.requests().isEmpty());
    // Deleting a widget also takes it out of its layout, so list_ is empty again after this loop.
    for (MovieRequestTile* t : tiles_) delete t;
    tiles_.clear();
    if (bar_) {
        // A tap on the bar itself got us here: it goes once the tap is over.
        bar_->hide();
        bar_->deleteLater();
        bar_ = nullptr;
    }
    // Past this point there is at least one request to show.
    if (c.loading() || c.error() || c.requests().isEmpty()) return;
    for (const MovieRequest& request : c.requestsOfPage()) {
        auto* tile = new MovieRequestTile(
            request, [this, request] { openRequestDetails(request); }, column_);
        list_->addWidget(tile);
        tiles_.append(tile);
    }
    QPointer<MyRequestsController> controller(controller_);
    bar_ = new PaginationBarLite(
        c.page(), c.totalPages(),
        [controller](int page) {
            if (controller) controller->goToListPage(page);
        },
        column_);
    barBox_->addWidget(bar_);
}

void MyRequestsScreen::openRequestDetails(const MovieRequest& request) {
    auto* dialog = new MovieRequestDetailsDialog(request);
    // Replaces the width of 440 set by the dialog itself, so that it fits a narrow window.
    dialog->setFixedWidth(dialogWidthFor(this, 440));
    showDialogOver(this, dialog);
}

void MyRequestsScreen::openNewRequestDialog() {
    // One new-request dialog at a time: a second tap while it is open does nothing.
    if (dialog_) return;
    QPointer<MyRequestsScreen> self(this);
    auto* dialog = new NewMovieRequestDialog(controller_, [self] {
        // The dialog sits in an overlay and may still exist when the screen is gone, hence the
        // check.
        if (self) self->submitMovieRequest();
    });
    dialog->setFixedWidth(dialogWidthFor(this, 460));
    dialog_ = dialog;
    // Opening starts with both fields empty (the dialog is new each time).
    showDialogOver(this, dialog);
    if (OverlayEntry* entry = OverlayEntry::of(dialog)) {
        // The filter is a child of the overlay entry and goes away with it. It watches the entry,
        // not the dialog's fields and buttons, which get their own events as usual.
        entry->installEventFilter(new SubmitGuard(controller_, entry));
        // A closing dialog is no longer the open one, though it lives on through its exit.
        connect(entry, &OverlayEntry::aboutToClose, this, [this] { dialog_ = nullptr; });
    }
}

// Checks the fields, sends the request through the controller and reports the outcome. Nothing
// happens once the dialog has begun to close, because dialog_ is null by then.
void MyRequestsScreen::submitMovieRequest() {
    if (!dialog_) return;
    // Trimmed before the test, so a field with nothing but spaces counts as empty, and the trimmed
    // text is what gets sent.
    const QString title = dialog_->subjectField()->text().trimmed();
    const QString description = dialog_->textField()->toPlainText().trimmed();
    if (title.isEmpty() || description.isEmpty()) {
        showSnack(this, QStringLiteral("لطفاً همه فیلدها را پر کنید."));
        return;
    }
    QPointer<MyRequestsScreen> self(this);
    whenSettled(
        controller_->createMovieRequest(description, title), this,
        [self](MyRequestsController::CreateOutcome outcome) {
            if (!self) return;
            switch (outcome) {
            case MyRequestsController::CreateOutcome::created:
                // The dialog may already be gone when the answer arrives; the message is shown
                // either way.
                if (self->dialog_) closeOverlayOf(self->dialog_);
                showSnack(self, QStringLiteral("درخواست شما با موفقیت ثبت شد"));
                break;
            case MyRequestsController::CreateOutcome::notLoggedIn:
                // The dialog stays open here, so the texts are still there after the message.
                showSnack(self, QStringLiteral("لطفاً ابتدا وارد حساب کاربری شوید."));
                break;
            case MyRequestsController::CreateOutcome::failed: break;  // the dialog stays with the user's texts
            }
        },
        [](const QString&) {});
}

}  // namespace lists
