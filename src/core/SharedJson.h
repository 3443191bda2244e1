#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

// A decoded JSON document that every copy shares. An answer passes through a
// chain of continuations, each of which is handed a copy: a deep copy would
// cost the whole tree again at every step. Read-only once made, so copies on
// other threads read it safely. Reads like a std::optional of the document.
class SharedJson {
public:
    SharedJson() = default;
    SharedJson(std::nullopt_t) {}
    SharedJson(nlohmann::json value) : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}
    SharedJson(std::optional<nlohmann::json> value) {
        if (value) value_ = std::make_shared<const nlohmann::json>(std::move(*value));
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const nlohmann::json& operator*() const { return *value_; }
    const nlohmann::json* operator->() const { return value_.get(); }
    // The document itself, for code that reads a plain one (a null one when absent).
    operator const nlohmann::json&() const { return value_ ? *value_ : null(); }
    void reset() { value_.reset(); }

private:
    static const nlohmann::json& null() {
        static const nlohmann::json none;
        return none;
    }
    std::shared_ptr<const nlohmann::json> value_;
};
