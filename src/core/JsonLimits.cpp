/*
 * Measures bracket nesting in one flat pass without recursion, and both parse functions run that
 * pass before handing the text to the parser.
 */
#include "core/JsonLimits.h"

int jsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped quote does not end the string, so brackets after it still do not count.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            break;
        case ']':
        case '}':
            // Stray closers stop at zero and cannot hide later openings: "]][[" measures 2.
            // Mismatched brackets are left for the parser to reject.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

nlohmann::json parseJsonLimited(std::string_view text, int maxDepth) {
    if (jsonNestingDepth(text) > maxDepth)
        throw JsonTooDeepError("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
    return nlohmann::json::parse(text.begin(), text.end());
}

nlohmann::json parseJsonLimitedOrDiscarded(std::string_view text, int maxDepth) {
    if (jsonNestingDepth(text) > maxDepth) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}
