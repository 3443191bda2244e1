/*
 * Runs the plans page: loads the account and then the plans, tracks the chosen plan and its
 * discount, and starts the purchase. Each operation changes the fields first and then emits
 * changed(), so a listener reads a consistent state. The chosen index, accepted code and percent
 * belong together: choosing another plan resets the discount, and both the shown price and the
 * purchase request are built from them. Failures reach the user through the message sink.
 */
#include "features/account/plans/PlansController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "core/WebAddress.h"
#include "features/account/common/AsyncSteps.h"
#include "features/account/common/UrlLauncher.h"
#include "features/account/plans/PlansApi.h"

#include <algorithm>
#include <QPointer>
#include <QUrl>

namespace account {

namespace {
const QString kLoadFailed = QStringLiteral("خطا در دریافت اطلاعات از سرور");
const QString kNoPlans = QStringLiteral("طرح‌های اشتراک بارگذاری نشده‌اند.");
const QString kTransactionFailed = QStringLiteral("خطا در ایجاد تراکنش پرداخت");
const QString kBrowserFailed = QStringLiteral("امکان باز کردن مرورگر وجود ندارد");
}  // namespace

PlansController::PlansController(Dependencies deps, MessageSink onMessage, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), onMessage_(std::move(onMessage)) {
    // Must precede any purchase, since buyPlan calls the launcher without a null test.
    if (!deps_.launcher) deps_.launcher = &desktopUrlLauncher();
    loadPlans();
}

void PlansController::message(const QString& text) {
    if (onMessage_) onMessage_(text);
}

void PlansController::loadPlans() {
    // An answer may arrive after the page is gone, so the callbacks test this pointer before they
    // touch a member.
    QPointer<PlansController> self(this);
    // Shared by both steps. The technical reason goes to the log, while the user sees one fixed
    // text.
    auto failed = [self](const QString& error) {
        if (!self) return;
        logLine(QStringLiteral("Error fetching data: ") + error);
        self->message(kLoadFailed);
        self->loading_ = false;
        Q_EMIT self->changed();
    };
    whenSettled(
        deps_.fetchAccount(), this,
        [self, failed](const std::optional<UserProfile>& profile) {
            if (!self) return;
            // No profile is not a failure: the day count keeps its value and the plans are still
            // fetched.
            if (profile) self->daysLeft_ = profile->daysLeft;
            whenSettled(
                self->deps_.plans->fetchPlans(), self,
                [self](const QList<SubscriptionPlan>& plans) {
                    if (!self) return;
                    self->plans_ = plans;
                    self->selectedIndex_ = 0;
                    self->loading_ = false;
                    Q_EMIT self->changed();
                },
                failed);
        },
        failed);
}

void PlansController::selectPlan(int index) {
    // Choosing the current plan again returns here and so keeps its accepted discount.
    if (index == selectedIndex_ || index < 0 || index >= plans_.size()) return;
    selectedIndex_ = index;
    discountCode_.clear();
    discountPercent_ = 0;
    // A check still under way was for the plan left behind: its answer is dropped.
    discountChecks_.drop();
    // Cleared by hand because the callbacks of the dropped check, which would have done it, no
    // longer count.
    isCheckingDiscount_ = false;
    Q_EMIT changed();
}

void PlansController::applyDiscount(const QString& text) {
    // A blank field withdraws the discount, even while a check is running.
    if (text.trimmed().isEmpty()) {
        discountChecks_.drop();
        isCheckingDiscount_ = false;
        discountPercent_ = 0;
        discountCode_.clear();
        Q_EMIT changed();
        return;
    }
    if (isCheckingDiscount_) return;
    if (plans_.isEmpty()) {
        message(kNoPlans);
        return;
    }
    isCheckingDiscount_ = true;
    Q_EMIT changed();
    discountChecks_.run(
        this, deps_.plans->checkDiscount(text, plans_[selectedIndex_].key),
        [this, text](qint64 percent) {
            // Clamped before narrowing to int: 150 becomes 100 and -5 becomes 0, so finalPrice
            // cannot raise the price.
            discountPercent_ = int(std::clamp<qint64>(percent, 0, 100));
            // Stored only on acceptance, so buyPlan sends an accepted code or an empty one, not
            // what is merely typed.
            discountCode_ = text;
            isCheckingDiscount_ = false;
            Q_EMIT changed();
        },
        [this](const std::exception& error) {
            discountPercent_ = 0;
            discountCode_.clear();
            message(plansErrorText(userErrorText(error)));
            isCheckingDiscount_ = false;
            Q_EMIT changed();
        });
}

void PlansController::buyPlan() {
    if (isBuying_) return;
    if (plans_.isEmpty()) {
        message(kNoPlans);
        return;
    }
    // Set before the request starts, so a second tap returns at the top instead of opening another
    // transaction.
    isBuying_ = true;
    Q_EMIT changed();
    QPointer<PlansController> self(this);
    // Every outcome of the request ends here; an empty text means success and shows no message.
    auto finish = [self](const QString& failure) {
        if (!self) return;
        if (!failure.isEmpty()) self->message(failure);
        self->isBuying_ = false;
        Q_EMIT self->changed();
    };
    whenSettled(
        deps_.plans->buyPlanRequest(discountCode_, plans_[selectedIndex_].key), this,
        [self, finish](const QString& address) {
            if (!self) return;
            // Only an absolute http(s) address is handed to the browser.
            if (!isHttpAddress(address)) return finish(kTransactionFailed);
            finish(self->deps_.launcher->openExternally(QUrl(address)) ? QString() : kBrowserFailed);
        },
        [finish](const std::exception& error) { finish(plansErrorText(userErrorText(error))); });
}

qint64 PlansController::finalPrice() const {
    if (plans_.isEmpty()) return 0;
    // The index is bounded to the list and a negative price counts as 0.
    const qint64 price = qMax<qint64>(0, plans_[qBound(0, selectedIndex_, int(plans_.size()) - 1)].price);
    if (discountPercent_ <= 0) return price;
    // The division drops the fraction of the discount, not of the price: 99999 at 15 percent takes
    // off 14999 and leaves 85000.
    return qMax<qint64>(0, price - price * discountPercent_ / 100);
}

}  // namespace account
