/*
 * Looks up headers and reads the JSON envelope of an answer, checking each value's kind before use
 * so that odd shapes give false, null or a fallback.
 */
#include "core/ApiResponse.h"

#include <nlohmann/json.hpp>

bool ApiResponse::hasBody() const { return body.has_value() && !body->is_null(); }

const nlohmann::json* ApiResponse::map() const { return hasBody() && body->is_object() ? &*body : nullptr; }

QByteArray ApiResponse::header(const QByteArray& name) const {
    // With repeated headers the first one received wins.
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool isSuccessEnvelope(const nlohmann::json& body) {
    if (!body.is_object()) return false;
    auto it = body.find("status");
    // The is_string test must come before get_ref, which throws on a value of another type.
    return it != body.end() && it->is_string() && it->get_ref<const std::string&>() == "success";
}

bool isSuccessEnvelope(const ApiResponse& response) { return response.hasBody() && isSuccessEnvelope(*response.body); }

QString envelopeMessageOr(const ApiResponse& response, const QString& fallback) {
    const nlohmann::json* map = response.map();
    if (!map) return fallback;
    auto it = map->find("message");
    // A message of another kind, such as a number, counts as missing.
    if (it == map->end() || !it->is_string()) return fallback;
    const QString text = QString::fromStdString(it->get<std::string>());
    return text.isEmpty() ? fallback : text;
}
