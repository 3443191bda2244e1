/*
 * Lays out the profile page once and then shows or hides its parts to match the controller's
 * state. The constructor builds the views, initScreen() connects them to a controller, and
 * refresh() runs then and after each changed() signal. Without a session token refresh() shows
 * only the signed-out view; with one it chooses between loading, error and cards. The status and
 * statistics cards are the only parts rebuilt, because they take their values at construction.
 */
#include "features/account/profile/ProfileTab.h"

#include "core/Session.h"
#include "features/account/profile/ProfileCards.h"
#include "features/account/profile/ProfileTabController.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ScrollController.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace account {

// Delegates with a null controller, which tells initScreen() to create one from deps_. A
// delegating constructor cannot initialize members in its list, so deps_ is assigned in the body.
ProfileTab::ProfileTab(ProfileTabController::Dependencies deps, QWidget* parent)
    : ProfileTab(static_cast<ProfileTabController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

ProfileTab::ProfileTab(ProfileTabController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("profile-tab"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 110, 0, 120);
    column_->setSpacing(0);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);

    // 1. The account: loading, failed, or the status card (and the statistics).
    auto* loadingBox = new QWidget(content);
    // Room for the margins of 15 above and 15 below plus 48 for the indicator, 78 in all.
    loadingBox->setFixedHeight(30 + 48);
    auto* ll = new QVBoxLayout(loadingBox);
    ll->setContentsMargins(0, 15, 0, 15);
    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), loadingBox);
    ll->addWidget(loading_);
    // From here loading_ means the padded box, not the indicator in it, so hiding it also removes
    // the padding from the column.
    loading_ = loadingBox;
    column_->addWidget(loadingBox);

    error_ = new QWidget(content);
    error_->setObjectName(QStringLiteral("profile-error"));
    auto* el = new QVBoxLayout(error_);
    el->setContentsMargins(20, 10, 20, 20);
    el->setSpacing(12);
    auto* errorText = plainLabel(QStringLiteral("دریافت اطلاعات حساب انجام نشد."), 15, 500,
                                 theme::color(theme::kOnSurfaceMuted), error_);
    errorText->setAlignment(Qt::AlignHCenter);
    el->addWidget(errorText);
    retry_ = new AccountButton(QStringLiteral("تلاش دوباره"), AccountButton::Look::outlined, error_);
    retry_->setObjectName(QStringLiteral("profile-retry"));
    retry_->setFixedSize(150, 42);
    el->addWidget(retry_, 0, Qt::AlignHCenter);
    column_->addWidget(error_);

    // Built without a session: the tab is reachable only with one, so the
    // session ended (an expired login). Nothing of the account is shown.
    auto* signedOut = new SessionExpiredView(content);
    signedOut_ = signedOut;
    login_ = signedOut->loginButton();
    column_->addWidget(signedOut_);

    cardsBox_ = new QWidget(content);
    cards_ = new QVBoxLayout(cardsBox_);
    cards_->setContentsMargins(20, 0, 20, 0);
    cards_->setSpacing(16);
    column_->addWidget(cardsBox_);

    // 3. to 8.
    shortcuts_ = new ProfileShortcuts(content);
    column_->addWidget(shortcuts_);
    column_->addSpacing(10);
    // An unset factory, or one that returns null, yields an empty widget. rail_ and support_ are
    // therefore never null, and refresh() can toggle them without a check. The object name is set
    // last and replaces one given by the factory.
    auto slot = [content](const std::function<QWidget*(QWidget*)>& factory, const QString& name) {
        QWidget* w = factory ? factory(content) : nullptr;
        if (!w) w = new QWidget(content);
        w->setObjectName(name);
        return w;
    };
    rail_ = slot(profileTabSlots().watchlistRail, QStringLiteral("profile-watchlist-rail"));
    column_->addWidget(rail_);
    column_->addSpacing(10);
    support_ = slot(profileTabSlots().supportCard, QStringLiteral("profile-support-card"));
    column_->addWidget(support_);
    column_->addSpacing(100);
    column_->addStretch(1);
}

// The controller is a child object, so QObject's destructor deletes it only after this class's
// part is gone. Disposing of it first drops pending loads whose answers would otherwise signal a
// half-destroyed tab. It is still null if the tab was built from deps and initScreen() never ran.
ProfileTab::~ProfileTab() {
    if (controller_) controller_->dispose();
}

PageDescriptor ProfileTab::pageDescriptor() const { return pages::profile(); }

void ProfileTab::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    // Creating the controller already starts the fetch, before changed() is connected below. The
    // closing refresh() picks up whatever state it has by then.
    if (!controller_) controller_ = new ProfileTabController(deps_, this);
    // Takes ownership of a controller passed in from outside; for one created just above it
    // changes nothing.
    controller_->setParent(this);
    connect(controller_, &ProfileTabController::changed, this, &ProfileTab::refresh);
    connect(retry_, &QPushButton::clicked, controller_, &ProfileTabController::loadProfile);
    refresh();
}

// Needs controller_ to be set, so it must not run before initScreen().
void ProfileTab::refresh() {
    const ProfileTabController& c = *controller_;
    const bool signedOut = !hasSessionToken();
    signedOut_->setVisible(signedOut);
    // The cast gives the list a single element type, QWidget*, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(shortcuts_), rail_, support_}) w->setVisible(!signedOut);
    // Returning here leaves existing cards undeleted, but hiding cardsBox_ hides them as well.
    if (signedOut) {
        loading_->hide();
        error_->hide();
        cardsBox_->hide();
        return;
    }
    const bool showError = !c.loading() && c.error();
    // Hiding the focused retry button would pass the focus down the page, and
    // the list would scroll to it: the list itself keeps the focus instead.
    if (!showError && retry_->hasFocus()) scroll_->setFocus(Qt::OtherFocusReason);
    loading_->setVisible(c.loading());
    error_->setVisible(showError);
    const bool showCards = !c.loading() && !c.error();
    // Deleting a widget also takes it out of its layout. The pointers are cleared at once because
    // the return below may leave without new cards, and statusCard(), statsCard() and the next
    // refresh() read them.
    delete status_;
    status_ = nullptr;
    delete stats_;
    stats_ = nullptr;
    cardsBox_->setVisible(showCards);
    if (!showCards) return;
    status_ = new AccountStatusCard(c.accountType(), c.daysLeft(), cardsBox_);
    cards_->addWidget(status_);
    // An account without statistics gets the status card alone.
    if (c.stats()) {
        stats_ = new WatchStatsCard(*c.stats(), cardsBox_);
        cards_->addWidget(stats_);
    }
}

}  // namespace account
