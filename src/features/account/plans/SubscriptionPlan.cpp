/*
 * Reads the plans out of a decoded JSON answer and formats amounts for display. Values are read
 * through their text form, and malformed data is reported by an exception, so a caller gets a
 * complete list or none.
 */
#include "features/account/plans/SubscriptionPlan.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace account {

namespace {
QString textOf(const nlohmann::json& object, const char* key) { return jsonText(jsonMember(object, key)); }

qint64 integerOf(const nlohmann::json& object, const char* key) {
    qint64 value = 0;
    if (!parseDecimalInt(textOf(object, key), &value))
        throwMalformed(QStringLiteral("plan %1 is not a whole number").arg(QLatin1String(key)));
    return value;
}
}  // namespace

SubscriptionPlan SubscriptionPlan::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("plan is not an object"));
    SubscriptionPlan plan;
    plan.key = textOf(object, "key");
    plan.title = textOf(object, "title");
    plan.price = integerOf(object, "price");
    plan.priceText = textOf(object, "priceText");
    const nlohmann::json& original = jsonMember(object, "originalPriceText");
    if (!original.is_null()) plan.originalPriceText = jsonText(original);
    // Parsed only to reject a malformed value; the number itself is not kept.
    if (!jsonMember(object, "originalPrice").is_null()) (void)integerOf(object, "originalPrice");
    return plan;
}

QList<SubscriptionPlan> parsePlansDataList(const nlohmann::json& answer) {
    QList<SubscriptionPlan> plans;
    const nlohmann::json& data = jsonMember(answer, "data");
    // Missing data gives an empty list rather than an error.
    if (data.is_null()) return plans;
    if (!data.is_array()) throwMalformed(QStringLiteral("plans data is not a list"));
    for (const nlohmann::json& element : data) plans.append(SubscriptionPlan::fromJson(element));
    return plans;
}

// The sign is set aside while grouping, or -100000 would become "-,100,000".
QString formatToman(qint64 n) {
    QString digits = QString::number(n < 0 ? -n : n);
    // Works from the right so that an insertion does not shift the places still to come: 1250000
    // gets a comma at 4, then at 1. Three digits or fewer get none.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace account
