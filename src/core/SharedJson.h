#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <type_traits>

// A decoded JSON document that every copy shares. An answer passes through a
// chain of continuations, each of which is handed a copy: a deep copy would
// cost the whole tree again at every step. Read-only once made, so copies on
// other threads read it safely. Reads like a std::optional of the document.
class SharedJson {
public:
    SharedJson() = default;
    SharedJson(std::nullopt_t) {}
    SharedJson(nlohmann::json value);
    // A template, so that asking whether a SharedJson can be made from something (as QFuture does) never needs
    // the whole JSON type here.
    template <typename Optional, std::enable_if_t<std::is_same_v<Optional, std::optional<nlohmann::json>>, int> = 0>
    SharedJson(Optional value) {
        if (value) *this = SharedJson(std::move(*value));
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const nlohmann::json& operator*() const { return *value_; }
    const nlohmann::json* operator->() const { return value_.get(); }
    // The document itself, for code that reads a plain one (a null one when absent).
    operator const nlohmann::json&() const;
    void reset() { value_.reset(); }

private:
    std::shared_ptr<const nlohmann::json> value_;
};
