/*
 * Shows all tickets of the user page by page, with a pager and a button for a new ticket. The
 * constructor builds the widgets; initScreen() then connects them to the shared controller and
 * fills them for the first time. From there the controller's signal and the pager's setPage() both
 * end in refresh(), which throws away the old tiles and pager and builds them anew for the current
 * page. Tiles are made over several turns, so a build may still be running when the next refresh
 * comes.
 */
#include "features/lists/support/TicketsScreen.h"

#include "core/Session.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/SessionExpiredView.h"

#include "features/lists/common/ListsViews.h"
#include "features/lists/support/NewTicketForm.h"
#include "features/lists/support/TicketsController.h"
#include "features/lists/support/TicketTile.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/PageWindow.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/ScrollController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <vector>

namespace lists {

namespace {
// A tile wraps and measures its texts when made: one a turn, the first two at once.
constexpr int kTilesPerTurn = 1;
constexpr int kTilesAtOnce = 2;
}  // namespace

// A pager is fixed to one page and one page count: its buttons capture their target numbers when
// made. It never moves itself, it only reports the wanted page, and the screen replaces it with a
// new one.
TicketsPager::TicketsPager(int page, int pageCount, std::function<void(int)> onPage, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tickets-pager"));
    // Keeps previous at the left and the numbers rising to the right, even inside a right-to-left
    // page.
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    back_ = new PageArrowButton(PageArrowButton::Direction::previous, this);
    // The ends are closed off here, so the callback is not asked for page 0 or for one past the
    // last. On page 1 of 3, back is disabled and forward reports 2.
    back_->setEnabled(page > 1);
    connect(back_, &QAbstractButton::clicked, this, [onPage, page] { onPage(page - 1); });
    row->addWidget(back_);
    // Every number while the row holds them; more pages than that would run the row
    // out of the window and build a button per page, so the shared window with "..." stands in.
    std::vector<PageWindowEntry> entries;
    if (pageCount <= kTicketsPagerAllNumbers)
        for (int n = 1; n <= pageCount; ++n) entries.push_back({n});
    else
        entries = paginationBarWindow(page, pageCount);
    for (const PageWindowEntry& entry : entries) {
        auto* number = new PageNumberButton(entry, entry.page == page, 8, this);
        // An ellipsis stands for no single page, so it gets no click handler.
        if (!entry.isEllipsis())
            connect(number, &QAbstractButton::clicked, this, [onPage, n = entry.page] { onPage(n); });
        row->addWidget(number);
        numbers_.append(number);
    }
    forward_ = new PageArrowButton(PageArrowButton::Direction::next, this);
    forward_->setEnabled(page < pageCount);
    connect(forward_, &QAbstractButton::clicked, this, [onPage, page] { onPage(page + 1); });
    row->addWidget(forward_);
    row->addStretch(1);
}

TicketsScreen::TicketsScreen(std::shared_ptr<TicketsController> controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(std::move(controller)) {
    setObjectName(QStringLiteral("tickets-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(20, 130, 20, 150);
    col->setSpacing(0);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("لیست تیکت‌های پشتیبانی"), 18, 700,
                                 theme::color(theme::kOnSurface), content));
    header->addStretch(1);
    newTicket_ = new AccountButton(QStringLiteral("تیکت جدید"), AccountButton::Look::filled, content);
    newTicket_->setObjectName(QStringLiteral("tickets-new-ticket"));
    newTicket_->setFixedHeight(42);
    header->addWidget(newTicket_);
    col->addLayout(header);
    col->addSpacing(20);

    empty_ = plainLabel(QStringLiteral("شما هنوز تیکتی ارسال نکرده‌اید."), 14, 400,
                        theme::color(theme::kOnSurface, 128), content);
    empty_->setObjectName(QStringLiteral("tickets-empty"));
    empty_->setAlignment(Qt::AlignHCenter);
    empty_->setContentsMargins(0, 50, 0, 0);
    col->addWidget(empty_);
    failed_ = new LoadFailedView(
        [this] {
            if (controller_) controller_->retryTickets();
        },
        QStringLiteral("تیکت‌ها بارگذاری نشد؛ ارتباط با سرور برقرار نشد"),
        false, content);
    failed_->hide();
    col->addWidget(failed_);
    // Reached only with a session: a failure without one is an expired login.
    expired_ = new SessionExpiredView(content);
    // Both failure views start hidden, so they do not show before refresh() has judged the state.
    expired_->hide();
    col->addWidget(expired_);
    list_ = new QVBoxLayout;
    list_->setSpacing(15);
    tilesBuild_ = new SlicedBuild(content, kTilesPerTurn);
    col->addLayout(list_);
    col->addSpacing(40);
    pagerBox_ = new QVBoxLayout;
    col->addLayout(pagerBox_);
    col->addStretch(1);
}

// The controller is shared and can go on signalling after this screen is closed, so the link is
// cut before the members are destroyed.
TicketsScreen::~TicketsScreen() {
    if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
}

PageDescriptor TicketsScreen::pageDescriptor() const { return pages::allTickets(); }

// refresh() is called by hand at the end because the tickets may have been loaded before this
// screen was opened, in which case no signal would come to fill it.
void TicketsScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    connect(controller_.get(), &TicketsController::changed, this, &TicketsScreen::refresh);
    connect(newTicket_, &QPushButton::clicked, this,
            [this] { pushListsPage(this, new NewTicketForm(controller_, true)); });
    refresh();
}

void TicketsScreen::setPage(int page) {
    // With three pages a request for page 7 becomes 3, and one for 0 becomes 1.
    page_ = qBound(1, page, controller_->totalPages());
    refresh();
}

void TicketsScreen::refresh() {
    const TicketsController& c = *controller_;
    // The list may have shrunk since the page was chosen. With five to a page, being on page 3 of
    // 11 tickets and reloading to 10 leaves two pages, so the screen moves to page 2.
    page_ = qBound(1, page_, c.totalPages());
    // Stopped before the tiles are deleted, so that no remaining turn of the previous build adds a
    // tile for the old page among the new ones.
    tilesBuild_->stop();
    for (TicketTile* t : tiles_) delete t;
    tiles_.clear();
    if (pager_) {
        // A tap on the bar itself got us here: it goes once the tap is over.
        pager_->hide();
        // Deletion waits for the event loop, because the button whose click is still being handled
        // belongs to this pager. Hiding it first takes it out of the layout at once, so old and
        // new bars are not seen together.
        pager_->deleteLater();
        pager_ = nullptr;
    }
    // Until the first load ends the list is empty, and says so; a failed load says that instead.
    const bool failed = !c.loading() && c.error();
    // Splits a failure in two: with a session token the retry view is shown, without one the
    // expired-session view. At most one of them is visible.
    const bool expired = failed && !hasSessionToken();
    failed_->setVisible(failed && !expired);
    expired_->setVisible(expired);
    empty_->setVisible(!failed && c.tickets().isEmpty());
    // Old tiles and pager are already gone here, so these states show just their note.
    if (failed || c.tickets().isEmpty()) return;
    // The page's tickets are copied into the build step, since later turns run after this method
    // has returned, when the controller's list may have changed.
    const QList<SupportTicket> tickets = c.ticketsOfPage(page_);
    // For a page of five, two tiles are made right away and the other three follow one a turn.
    // Until then tiles_ holds fewer entries than the page has tickets.
    tilesBuild_->start(
        int(tickets.size()),
        [this, tickets](int i) {
            auto* tile = new TicketTile(tickets[i], list_->parentWidget());
            list_->addWidget(tile);
            tiles_.append(tile);
        },
        {}, kTilesAtOnce);
    // Built after page_ has been clamped, so the marked number matches the tiles. A click goes
    // through setPage() back into refresh(), which replaces this very pager.
    pager_ = new TicketsPager(
        page_, c.totalPages(), [this](int p) { setPage(p); }, pagerBox_->parentWidget());
    pagerBox_->addWidget(pager_);
}

}  // namespace lists
