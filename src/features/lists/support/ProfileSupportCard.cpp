/*
 * Shows the state of the user's tickets on the profile page and opens the pages for writing and
 * listing them. The controller's changed signal leads to refresh(), which picks one of four views
 * for the upper part: loading, failure, an empty note or the first ticket. The buttons below stay
 * in place whatever the state. Pages opened from here receive the same shared controller, so a
 * ticket sent there comes back to the card through that signal.
 */
#include "features/lists/support/ProfileSupportCard.h"

#include "features/lists/common/ListsViews.h"
#include "features/lists/support/NewTicketForm.h"
#include "features/lists/support/TicketsController.h"
#include "features/lists/support/TicketsScreen.h"
#include "features/lists/support/TicketTile.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lists {

ProfileSupportCard::ProfileSupportCard(std::shared_ptr<TicketsController> controller, QWidget* parent)
    : CaptionCard(QStringLiteral("پشتیبانی (تیکت)"), QStringLiteral("assets/icons/tickets.svg"), parent),
      controller_(std::move(controller)) {
    setObjectName(QStringLiteral("profile-support"));
    setColours(theme::color(theme::kOnSurface, 38), theme::color(theme::kOnSurfaceMuted));
    auto* col = new QVBoxLayout(body());
    col->setContentsMargins(15, 4, 15, 18);
    col->setSpacing(0);
    // A layout of its own for the changing part: a tile that refresh() adds later lands here,
    // above the buttons, and not after them.
    top_ = new QVBoxLayout;
    top_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(top_);

    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), body());
    loading_->setFixedHeight(48);
    top_->addWidget(loading_);
    empty_ = wrappedLabel(QStringLiteral("شما هنوز تیکتی ارسال نکرده‌اید."), 14, 400,
                          theme::color(theme::kOnSurface, 128), body());
    empty_->setObjectName(QStringLiteral("support-empty"));
    static_cast<QLabel*>(empty_)->setAlignment(Qt::AlignHCenter);
    top_->addWidget(empty_);
    // Retrying only asks the controller to load again; the views change when it signals.
    failed_ = new LoadFailedView(
        [this] { controller_->retryTickets(); },
        QStringLiteral("تیکت‌ها بارگذاری نشد؛ ارتباط با سرور برقرار نشد"),
        true, body());
    top_->addWidget(failed_);

    col->addSpacing(15);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    newTicket_ = new AccountButton(QStringLiteral("تیکت جدید"), AccountButton::Look::filled, body());
    newTicket_->setObjectName(QStringLiteral("support-new-ticket"));
    all_ = new AccountButton(QStringLiteral("مشاهده همه"), AccountButton::Look::dark, body());
    all_->setObjectName(QStringLiteral("support-all-tickets"));
    // Dark without the renewal button's red outline.
    all_->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@surfaceHigh;border:none;border-radius:12px;"
                          "padding:0 10px;}QPushButton:hover{background:@surfaceHighest;}"));
    for (AccountButton* b : {newTicket_, all_}) {
        b->setFixedHeight(48);
        buttons->addWidget(b, 1);
    }
    col->addLayout(buttons);

    // The page gets its own share of the controller, so it does not depend on the card staying
    // alive. False tells the form to close only itself after sending, since no list lies beneath
    // it.
    connect(newTicket_, &QPushButton::clicked, this,
            [this] { pushListsPage(this, new NewTicketForm(controller_, false)); });
    connect(all_, &QPushButton::clicked, this,
            [this] { pushListsPage(this, createTrackedScreen<TicketsScreen>(controller_)); });
    connect(controller_.get(), &TicketsController::changed, this, &ProfileSupportCard::refresh);
    refresh();
}

// Other holders may keep the controller alive after the card, so its signals are cut off before
// the members go.
ProfileSupportCard::~ProfileSupportCard() {
    if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
}

// Failure wins over content: if a reload fails while older tickets are still held, only the
// failure view is shown. With no load running, no error and three tickets, the three fixed views
// are hidden and one tile is made.
void ProfileSupportCard::refresh() {
    const TicketsController& c = *controller_;
    loading_->setVisible(c.loading());
    // The tile is built from one ticket and has no update, so it is replaced on each change.
    // Deleting it also takes it out of the layout, and the reset keeps ticketTile() from returning
    // a dead pointer.
    delete tile_;
    tile_ = nullptr;
    failed_->setVisible(!c.loading() && c.error());
    empty_->setVisible(!c.loading() && !c.error() && c.tickets().isEmpty());
    if (!c.loading() && !c.error() && !c.tickets().isEmpty()) {
        // Only the first ticket of the list.
        tile_ = new TicketTile(c.tickets().first(), body());
        top_->addWidget(tile_);
    }
}

// The holder owns the card and belongs to the given parent; the caller only places it.
QWidget* makeProfileSupportSlot(std::shared_ptr<TicketsController> controller, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(20, 0, 20, 0);
    l->addWidget(new ProfileSupportCard(std::move(controller), holder));
    return holder;
}

}  // namespace lists
