#pragma once

// JSON from outside (the network, the preference store, files) is parsed with a
// nesting-depth limit: a value nested deeper than a few hundred levels is refused
// before it is parsed, so no stored or served text can exhaust the stack of a
// later dump, copy or walk of the value.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

inline constexpr int kJsonMaxDepth = 256;

// Thrown for a text nested deeper than the limit.
class JsonTooDeepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects in a JSON text (strings skipped).
int jsonNestingDepth(std::string_view text);

// nlohmann::json::parse with the depth limit: throws JsonTooDeepError when the
// text is nested deeper than maxDepth, and nlohmann's parse_error for bad JSON.
nlohmann::json parseJsonLimited(std::string_view text, int maxDepth = kJsonMaxDepth);
// The same without exceptions: a discarded value (is_discarded()) for bad or too deep JSON.
nlohmann::json parseJsonLimitedOrDiscarded(std::string_view text, int maxDepth = kJsonMaxDepth);

// Whether the characters of a JSON text, read in order, lie inside a string, for the
// scans that cut a text at its brackets and commas without parsing it.
class JsonStringTracker {
public:
    // True when c belongs to a string, its quotes included: a bracket or comma there means nothing.
    bool consume(char c) {
        if (inString_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inString_ = false;
            return true;
        }
        if (c == '"') inString_ = true;
        return inString_;
    }

private:
    bool inString_ = false;
    bool escaped_ = false;
};
