/*
 * Sends the plan list, discount and purchase requests and turns each answer into a typed future. A
 * continuation tests the success envelope before it reads the body, and a refusal is thrown as
 * PlansError, which reaches the caller through the same future.
 */
#include "features/account/plans/PlansApi.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace account {

// The bytes are kept as a member so that the pointer what() returns lives as long as the
// exception.
PlansError::PlansError(const QString& message)
    : ApiException(message), plainWhat_((QStringLiteral("Exception: ") + message).toUtf8()) {}

QString plansErrorText(const QString& errorText) {
    QString text = errorText;
    text.remove(QStringLiteral("Exception:"));
    return text.trimmed();
}

namespace {
// The fallback serves both an answer without a JSON object to read and one whose message is null.
QString messageOr(const ApiResponse& r, const QString& fallback) {
    const nlohmann::json* body = r.map();
    if (!body) return fallback;
    const nlohmann::json& message = jsonMember(*body, "message");
    return message.is_null() ? fallback : jsonText(message);
}
}  // namespace

QFuture<QList<SubscriptionPlan>> PlansApi::fetchPlans() const {
    return apiGet(kPlansPath).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r))
            throw PlansError(QStringLiteral("Request to ") + kPlansPath + QStringLiteral(" failed"));
        return parsePlansDataList(*r.body);
    });
}

QFuture<qint64> PlansApi::checkDiscount(const QString& code, const QString& planKey) const {
    FormData form;
    form.add(QStringLiteral("code"), code).add(QStringLiteral("plan_key"), planKey);
    return apiPost(kCheckDiscountPath, form).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw PlansError(messageOr(r, QStringLiteral("کد نامعتبر است")));
        qint64 percent = 0;
        // A success answer whose percent is not a whole number counts as a refused code. The range
        // is not checked here; PlansController clamps it.
        if (!parseDecimalInt(jsonText(jsonMember(*r.body, "percent")), &percent))
            throw PlansError(QStringLiteral("کد نامعتبر است"));
        return percent;
    });
}

QFuture<QString> PlansApi::buyPlanRequest(const QString& discountCode, const QString& planKey) const {
    FormData form;
    form.add(QStringLiteral("plan_key"), planKey).add(QStringLiteral("discount_code"), discountCode);
    return apiPost(kBuyPlanPath, form).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw PlansError(messageOr(r, QStringLiteral("خطا در ایجاد تراکنش پرداخت")));
        // Returned as received; PlansController::buyPlan tests that it is an http(s) address.
        return jsonText(jsonMember(*r.body, "payment_url"));
    });
}

}  // namespace account
