#pragma once

#include "core/ApiClient.h"
#include "core/ApiException.h"
#include "features/account/plans/SubscriptionPlan.h"

#include <QException>
#include <QFuture>

namespace account {

inline const QString kPlansPath = QStringLiteral("/api/v2/api_get_plans.php");
inline const QString kCheckDiscountPath = QStringLiteral("/api/v2/api_check_discount.php");
inline const QString kBuyPlanPath = QStringLiteral("/api/v2/api_buy_plan.php");

// The plain failure of the plans requests; its text is "Exception: " + message.
// An ApiException, so that the page shows the server's message as any other.
class PlansError : public ApiException {
public:
    explicit PlansError(const QString& message);
    const char* what() const noexcept override { return plainWhat_.constData(); }
    void raise() const override { throw *this; }
    PlansError* clone() const override { return new PlansError(*this); }

private:
    QByteArray plainWhat_;
};

// An error text as the plans page shows it: every "Exception:" removed, the ends trimmed.
QString plansErrorText(const QString& errorText);

// The plans, discount and purchase endpoints.
class PlansApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // Anything but a "success" answer: PlansError "Request to /api/v2/api_get_plans.php failed".
    QFuture<QList<SubscriptionPlan>> fetchPlans() const;
    // The percent granted for `code` on `planKey` (form: code, plan_key);
    // otherwise PlansError with the server's message, else "کد نامعتبر است".
    QFuture<qint64> checkDiscount(const QString& code, const QString& planKey) const;
    // The payment page's address (form: plan_key, discount_code); otherwise
    // PlansError with the server's message, else "خطا در ایجاد تراکنش پرداخت".
    QFuture<QString> buyPlanRequest(const QString& discountCode, const QString& planKey) const;
};

// The plans page's way to PlansApi: forwards each call unchanged.
class PlansService {
public:
    explicit PlansService(PlansApi* api) : api_(api) {}
    PlansApi* api() const { return api_; }
    QFuture<QList<SubscriptionPlan>> fetchPlans() const { return api_->fetchPlans(); }
    QFuture<qint64> checkDiscount(const QString& code, const QString& planKey) const {
        return api_->checkDiscount(code, planKey);
    }
    QFuture<QString> buyPlanRequest(const QString& discountCode, const QString& planKey) const {
        return api_->buyPlanRequest(discountCode, planKey);
    }

private:
    PlansApi* api_;
};

}  // namespace account
