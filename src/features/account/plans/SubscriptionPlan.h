#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QList>
#include <QString>

namespace account {

// One plan the service sells.
struct SubscriptionPlan {
    QString key;
    QString title;
    qint64 price = 0;  // in toman
    QString priceText;  // the price as the server writes it
    std::optional<QString> originalPriceText;

    // Throws ApiException when `object` is not an object or `price` (or a
    // present `originalPrice`) does not read as a decimal integer. A missing
    // text reads as "" (never as "null").
    static SubscriptionPlan fromJson(const nlohmann::json& object);
};

// The plans of an answer's `data` list in order (absent or null: none); one
// element that is not a plan fails the whole list.
QList<SubscriptionPlan> parsePlansDataList(const nlohmann::json& answer);

// 1250000 -> "1,250,000"; a negative number keeps its sign.
QString formatToman(qint64 n);

}  // namespace account
