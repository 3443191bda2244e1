/*
 * Lets the user write a support ticket and sends it through a tickets controller shared with the
 * pages around it. The send button leads to submitTicketForm(), which checks the texts, calls
 * createTicket() and waits for its future; the controller's changed signal drives refresh(), which
 * shows the sending state on the button. A successful send leaves through the navigator, so the
 * form may be gone before the last step runs.
 */
#include "features/lists/support/NewTicketForm.h"

#include "features/account/common/AsyncSteps.h"
#include "features/lists/common/ListsViews.h"
#include "features/lists/support/TicketsController.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/TopBarMetrics.h"
#include "ui/navigation/Navigator.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace lists {

NewTicketForm::NewTicketForm(std::shared_ptr<TicketsController> controller, bool fromTicketsScreen, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), fromTicketsScreen_(fromTicketsScreen) {
    setObjectName(QStringLiteral("new-ticket-form"));
    fillWithPageBackground(this);
    outer_ = new QVBoxLayout(this);
    QVBoxLayout* outer = outer_;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bar_ = new BackArrowBar(this);
    outer->addWidget(bar_);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);
    outer->addLayout(col);

    subject_ = darkLineField(QStringLiteral("موضوع تیکت"), this);
    subject_->setObjectName(QStringLiteral("ticket-subject"));
    col->addWidget(subject_);
    col->addSpacing(15);
    message_ = darkTextArea(QStringLiteral("متن پیام..."), this);
    message_->setObjectName(QStringLiteral("ticket-message"));
    col->addWidget(message_);
    col->addSpacing(20);
    send_ = new AccountButton(QStringLiteral("ارسال تیکت"), AccountButton::Look::filled, this);
    send_->setObjectName(QStringLiteral("ticket-send"));
    send_->setFixedHeight(48);
    col->addWidget(send_);
    col->addStretch(1);

    connect(send_, &QPushButton::clicked, this, &NewTicketForm::submitTicketForm);
    connect(controller_.get(), &TicketsController::changed, this, &NewTicketForm::refresh);
    refresh();
}

void NewTicketForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    clearTopBar();
}

void NewTicketForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The height is measured again on showing, since a form can be shown without its size having
    // changed.
    clearTopBar();
}

// The shell's top bar floats over the page: the form's own bar starts below it.
void NewTicketForm::clearTopBar() {
    const int top = qRound(topBarHeightOver(this));
    // Setting margins invalidates the layout, so it is done only when the height really differs.
    if (outer_->contentsMargins().top() != top) outer_->setContentsMargins(0, top, 0, 0);
}

// The shared controller can outlive the form. Cutting the connection here keeps a late changed
// signal from reaching refresh() while the form is being taken apart.
NewTicketForm::~NewTicketForm() {
    if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
}

void NewTicketForm::refresh() { send_->setBusy(controller_->submitting()); }

// Both texts are trimmed first, so a field holding only spaces counts as empty and nothing is
// sent.
void NewTicketForm::submitTicketForm() {
    const QString subject = subject_->text().trimmed();
    const QString message = message_->toPlainText().trimmed();
    if (subject.isEmpty() || message.isEmpty()) {
        showSnack(this, QStringLiteral("لطفاً همه فیلدها را پر کنید."));
        return;
    }
    // The answer may come after the form is closed: the weak pointer tells whether it still
    // exists, and the captured shared pointer keeps the controller alive until then.
    QPointer<NewTicketForm> self(this);
    std::shared_ptr<TicketsController> controller = controller_;
    whenSettled(
        controller->createTicket(message, subject), this,
        [self, controller](bool ok) {
            if (!self) return;
            // Tested before ok, because a missing login also settles as false and would otherwise
            // end without its message. The status is cleared once reported, so it does not linger
            // on the shared controller.
            if (controller->status() == TicketActionStatus::needsLogin) {
                controller->resetTicketStatus();
                showSnack(self, QStringLiteral("ابتدا وارد حساب کاربری شوید."));
                return;
            }
            if (!ok) return;  // the form stays with its texts; the button is enabled again
            // The navigator and the flag are fetched before the first pop, as self may not survive
            // it. The message is shown on the navigator for the same reason.
            QPointer<Navigator> nav = Navigator::of(self);
            const bool alsoTheList = self->fromTicketsScreen_;
            if (!nav) return;
            nav->pop();
            // From the list two pages go, the form and then the list; from the profile card only
            // the form does.
            if (alsoTheList) nav->pop();
            showSnack(nav, QStringLiteral("تیکت شما با موفقیت ارسال شد."));
        },
        [](const QString&) {});
}

}  // namespace lists
