#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <QByteArray>

// What a top-level member of a JSON object was.
enum class JsonMemberKind { absent, null, array, other };

// Reads the array under the top-level member `key` of the JSON object in
// `raw` one element at a time: each element is built alone, handed to `take`
// and dropped, and the other containers of the top level are skipped unbuilt,
// so a long list is never held whole as a tree. Answers what the member was (a
// text that is not a JSON object, or not JSON, has none). An exception thrown by `take`
// comes out once the text is read; the elements after it are skipped. The
// nesting is not bounded here: the text passed its decode's bound already.
JsonMemberKind readJsonListMember(const QByteArray& raw, const char* key,
                                  const std::function<void(const nlohmann::json&)>& take);
