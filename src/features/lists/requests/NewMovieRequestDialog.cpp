/*
 * Builds a fixed-width, right-to-left card in which the user writes a movie request, and ties its
 * two buttons to a controller it borrows. Cancel closes the overlay holding the dialog; submit
 * only runs the callback given at construction, which has to read the fields through the
 * accessors. The controller's changed signal leads to refresh(), so the buttons follow its
 * submitting state and the dialog keeps no flag of its own.
 */
#include "features/lists/requests/NewMovieRequestDialog.h"

#include "features/lists/common/ListsViews.h"
#include "features/lists/requests/MyRequestsController.h"
#include "features/lists/requests/RequestDialogParts.h"
#include "ui/components/AccountViews.h"
#include "ui/foundation/OverlayLayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lists {

// ---- NewMovieRequestDialog ----

NewMovieRequestDialog::NewMovieRequestDialog(MyRequestsController* controller, std::function<void()> onSubmit,
                                             QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("new-request"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(8);
    col->addWidget(
        requestdialog::heading(QStringLiteral("درخواست جدید"), QStringLiteral("assets/icons/add.svg"), this));
    col->addSpacing(10);
    col->addWidget(requestdialog::caption(QStringLiteral("موضوع"), QStringLiteral("assets/icons/pen.svg"),
                                          requestdialog::kCaptionGrey, this));
    subject_ = darkLineField(QStringLiteral("مثلاً: فیلم Avengers 3"), this);
    subject_->setObjectName(QStringLiteral("request-subject"));
    col->addWidget(subject_);
    col->addSpacing(8);
    col->addWidget(requestdialog::caption(QStringLiteral("متن درخواست"), QStringLiteral("assets/icons/pen.svg"),
                                          requestdialog::kCaptionGrey, this));
    text_ = darkTextArea(QStringLiteral("لطفاً فیلم Avengers 3 رو با کیفیت 1080p دوبله قرار دهید..."), this);
    text_->setObjectName(QStringLiteral("request-text"));
    text_->setFixedHeight(150);
    col->addWidget(text_);
    col->addSpacing(14);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancel_ = new AccountButton(QStringLiteral("انصراف"), AccountButton::Look::grey, this);
    cancel_->setObjectName(QStringLiteral("request-cancel"));
    submit_ = new AccountButton(QStringLiteral("ثبت درخواست"), AccountButton::Look::filled, this);
    submit_->setObjectName(QStringLiteral("request-submit"));
    // Equal stretch gives both buttons the same width: 460 less two margins of 22 and the gap of
    // 12 leaves 404, so 202 each.
    for (AccountButton* b : {cancel_, submit_}) {
        b->setFixedHeight(46);
        buttons->addWidget(b, 1);
    }
    col->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { closeOverlayOf(this); });
    // The callback is moved into the connection, which keeps it as long as the dialog lives. It
    // may be empty, and calling an empty std::function would throw, hence the test.
    connect(submit_, &QPushButton::clicked, this, [onSubmit = std::move(onSubmit)] {
        if (onSubmit) onSubmit();
    });
    connect(controller_, &MyRequestsController::changed, this, &NewMovieRequestDialog::refresh);
    // The dialog can be built while a request is already being sent, so the buttons take their
    // state now and not at the next signal.
    refresh();
}

void NewMovieRequestDialog::refresh() {
    const bool busy = controller_->submitting();
    submit_->setBusy(busy);
    cancel_->setEnabled(!busy);
}

void NewMovieRequestDialog::paintEvent(QPaintEvent*) { requestdialog::paintFrame(this); }

}  // namespace lists
