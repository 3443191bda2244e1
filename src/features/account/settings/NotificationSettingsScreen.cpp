/*
 * Shows the notification switches as a panel with three interchangeable pages: loading, failed
 * with a retry button, and the form. The constructor makes an empty scroll area; initScreen
 * obtains the controller, builds the pages and connects changed() to refresh. A toggled row sends
 * a changed copy of the settings to the controller, and refresh then writes the controller's state
 * back to the rows. The save button submits the switches, so toggling alone sends nothing.
 */
#include "features/account/settings/NotificationSettingsScreen.h"

#include "features/account/settings/NotificationSettingsController.h"
#include "features/account/settings/SettingsPageColumn.h"
#include "features/account/settings/SettingsViews.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace account {

// Stores the dependencies for initScreen, which creates the controller when none was passed in.
NotificationSettingsScreen::NotificationSettingsScreen(NotificationSettingsController::Dependencies deps,
                                                       QWidget* parent)
    : NotificationSettingsScreen(static_cast<NotificationSettingsController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

NotificationSettingsScreen::NotificationSettingsScreen(NotificationSettingsController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("notification-settings-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width; without it the scroll area would leave the
    // widget at its own size.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    outer->addWidget(scroll_);
}

QString notificationSettingsLoadFailedText() { return QStringLiteral("دریافت تنظیمات اعلانات از سرور انجام نشد."); }

// Frees the controller, both one created here without a parent and one handed in.
NotificationSettingsScreen::~NotificationSettingsScreen() {
    delete controller_;
    controller_ = nullptr;
}

PageDescriptor NotificationSettingsScreen::pageDescriptor() const { return pages::notificationSettings(); }

void NotificationSettingsScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    QPointer<NotificationSettingsScreen> self(this);
    auto onMessage = [self](const QString& text) {
        // The guarded pointer makes a message that comes after the screen has gone a no-op.
        if (self) showSnack(self, text);
    };
    // Creating the controller already starts the load, which is why the loading page is built
    // along with the others below. A controller passed in keeps its own message sink.
    if (!controller_) controller_ = new NotificationSettingsController(deps_, onMessage);
    NotificationSettingsController* c = controller_;

    column_ = new SettingsPageColumn(scroll_, 150, 250);
    // A stacked widget asks for room for its largest page, so the panel does not jump in height
    // when refresh switches between them.
    body_ = new QStackedWidget;

    loading_ = new QWidget(body_);
    loading_->setFixedHeight(200);
    auto* lcol = new QVBoxLayout(loading_);
    lcol->addWidget(new PageLoadingIndicator(theme::color(theme::kAccent), loading_));
    body_->addWidget(loading_);

    failed_ = new QWidget(body_);
    failed_->setObjectName(QStringLiteral("notification-settings-failed"));
    auto* fcol = new QVBoxLayout(failed_);
    fcol->setContentsMargins(0, 20, 0, 20);
    fcol->setSpacing(14);
    auto* failedText = new QLabel(notificationSettingsLoadFailedText(), failed_);
    failedText->setAlignment(Qt::AlignHCenter);
    failedText->setWordWrap(true);
    failedText->setFont(uiFont(15, 500));
    failedText->setStyleSheet(theme::styleSheet(u"color:@onSurface/200;"));
    fcol->addWidget(failedText);
    retry_ = new AccountButton(QStringLiteral("تلاش دوباره"), AccountButton::Look::outlined, failed_);
    retry_->setObjectName(QStringLiteral("notification-settings-retry"));
    retry_->setFixedSize(150, 42);
    // With the controller as context object, Qt drops the connection when the controller is
    // deleted, so the captured pointer is not used after that.
    connect(retry_, &QPushButton::clicked, c, [c] { c->reloadNotificationSettings(); });
    fcol->addWidget(retry_, 0, Qt::AlignHCenter);
    body_->addWidget(failed_);

    form_ = new QWidget(body_);
    auto* col = new QVBoxLayout(form_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto* heading = new QLabel(QStringLiteral("دریافت اعلان‌ها در ربات تلگرام"), form_);
    heading->setObjectName(QStringLiteral("notification-settings-heading"));
    // AlignAbsolute keeps the heading at the right edge; without it Qt would mirror AlignRight to
    // the left in a right-to-left layout.
    heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    heading->setFont(uiFont(14, 500));
    heading->setStyleSheet(theme::styleSheet(u"color:@onSurface/200;"));
    col->addWidget(heading);
    const NotificationSettings& s = c->settings();
    // The callbacks read the settings again at each toggle and do not use `s`, which gives only
    // the starting values. Turning tickets off and then requests off therefore leaves both off,
    // because the second copy is made from the result of the first.
    ticket_ = new SettingsCheckRow(
        QStringLiteral("بروزرسانی وضعیت تیکت ها"), s.notif_ticket,
        [c](bool v) { c->updateNotificationSettings(c->settings().withTicket(v)); }, form_);
    request_ = new SettingsCheckRow(
        QStringLiteral("بروزرسانی درخواست های فیلم"), s.notif_request,
        [c](bool v) { c->updateNotificationSettings(c->settings().withRequest(v)); }, form_);
    watchlist_ = new SettingsCheckRow(
        QStringLiteral("قسمت ها و کیفیت های جدید لیست تماشا"), s.notif_watchlist,
        [c](bool v) { c->updateNotificationSettings(c->settings().withWatchlist(v)); }, form_);
    col->addWidget(ticket_);
    col->addWidget(request_);
    col->addWidget(watchlist_);
    col->addSpacing(10);
    actions_ = new SettingsActionsRow([c] { c->submitNotificationSettings(); }, [c] { c->resetNotificationSettings(); },
                                      QStringLiteral("تنظیم مجدد"), c->isSaving(), form_);
    col->addWidget(actions_);
    body_->addWidget(form_);

    auto* panel = new TitledPanel(QStringLiteral("تنظیمات اعلانات"), QStringLiteral("assets/icons/setting.svg"), body_,
                                  QMargins(24, 36, 24, 24), {}, column_->column());
    auto* ccol = new QVBoxLayout(column_->column());
    ccol->setContentsMargins(0, 0, 0, 0);
    ccol->addWidget(panel);
    // Done by hand once, since resizeEvent skips the column as long as it does not exist.
    column_->applyWidth(this);

    // Connected last because refresh uses the stack, the rows and the buttons without null checks.
    // The direct call after it picks up any state the controller announced before the connection
    // was there.
    connect(c, &NotificationSettingsController::changed, this, &NotificationSettingsScreen::refresh);
    refresh();
}

void NotificationSettingsScreen::refresh() {
    const NotificationSettingsController* c = controller_;
    // Loading is tested before the error, so a retry shows the indicator. The form appears once a
    // load has ended without failing, which includes the logged-out case with its default
    // switches.
    body_->setCurrentWidget(c->loading() ? loading_ : c->error() ? failed_ : form_);
    const NotificationSettings& s = c->settings();
    ticket_->setValue(s.notif_ticket);
    request_->setValue(s.notif_request);
    watchlist_->setValue(s.notif_watchlist);
    // Follows the controller's saving flag, which is raised at submit and cleared after success
    // and failure alike.
    actions_->setBusy(c->isSaving());
}

void NotificationSettingsScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    // A resize can come before initScreen, when there is no column yet.
    if (column_) column_->applyWidth(this);
}

}  // namespace account
