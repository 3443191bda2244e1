/*
 * Drives the parser through its callback, whose depth tells where the text stands: 0 is the root,
 * 1 its members, 2 the elements of a member's array. A key event settles whether the member that
 * follows is the wanted one, and its array events open and close the list. Each finished element
 * goes to the caller and is then discarded.
 */
#include "core/StreamedJsonList.h"

#include <exception>
#include <nlohmann/json.hpp>

using nlohmann::json;

JsonMemberKind readJsonListMember(const QByteArray& raw, const char* key,
                                  const std::function<void(const json&)>& take) {
    JsonMemberKind kind = JsonMemberKind::absent;
    bool rootIsObject = false;
    bool atKey = false;  // the member being read is `key`
    bool inList = false;  // inside its array
    std::exception_ptr failure;
    const std::string_view text(raw.constData(), size_t(raw.size()));
    const json rest = json::parse(
        text.begin(), text.end(),
        [&](int depth, json::parse_event_t event, json& parsed) {
            using E = json::parse_event_t;
            if (depth == 0) {
                if (event == E::object_start) rootIsObject = true;
                // The root must be kept: a discarded one would look like a failed parse at the
                // end.
                return true;
            }
            if (!rootIsObject) return false;
            if (depth == 1) {
                switch (event) {
                case E::key: atKey = parsed.is_string() && parsed.get_ref<const std::string&>() == key; return true;
                case E::array_start:
                    if (atKey) kind = JsonMemberKind::array;
                    inList = atKey;
                    return atKey;  // the list's own array stays, empty; any other is skipped
                case E::array_end: inList = false; return false;
                case E::object_start:
                    if (atKey) kind = JsonMemberKind::other;
                    return false;
                case E::value:
                    if (atKey) kind = parsed.is_null() ? JsonMemberKind::null : JsonMemberKind::other;
                    return false;
                default: return false;
                }
            }
            if (!inList) return true;
            // With {"k":[5,[6]]} and key k, 5 is taken as a value, while 6 at depth 3 is kept
            // until [6] ends at depth 2.
            if (depth == 2 && (event == E::value || event == E::object_end || event == E::array_end)) {
                if (!failure) try {
                        take(parsed);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                return false;
            }
            return !failure;
        },
        false);
    if (failure) std::rethrow_exception(failure);
    // Elements handed over before a syntax error stay handed over, though the answer is then
    // absent. A key that occurs twice feeds both arrays to `take`, and the later one sets the
    // kind.
    return rootIsObject && !rest.is_discarded() ? kind : JsonMemberKind::absent;
}
