/*
 * Moves a document into shared, immutable storage and lets an absent one read as null.
 */
#include "core/SharedJson.h"

#include <nlohmann/json.hpp>

SharedJson::SharedJson(nlohmann::json value) : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

SharedJson::operator const nlohmann::json&() const {
    static const nlohmann::json none;
    return value_ ? *value_ : none;
}
