/*
 * Asks a running service for an answer once more over HTTP, and grows a JSON answer to a wanted
 * size. Growing parses the text, gathers pointers to the lists that may grow, and appends
 * renumbered copies of their items until the byte budget is spent. One id counter runs through the
 * lists, so no two added copies share a number.
 */
#include "GrownAnswers.h"

#include "FakeService.h"

#include <httplib.h>
#include <vector>

using nlohmann::json;

std::string replayedAnswer(const FakeService& service, const RecordedRequest& request) {
    httplib::Client http("127.0.0.1", service.port());
    const httplib::Params query(request.query.begin(), request.query.end());
    const httplib::Params form(request.form.begin(), request.form.end());
    httplib::Headers headers;
    if (!request.authorization.empty()) headers.emplace("Authorization", request.authorization);
    const auto res = request.method == "POST"
        ? http.Post(httplib::append_query_params(request.path, query), headers, form)
        : http.Get(request.path, query, headers);
    // An empty string means that no response came; an error status still gives its body.
    return res ? res->body : std::string();
}

json* longestArray(json& value) {
    json* best = value.is_array() && !value.empty() ? &value : nullptr;
    if (value.is_structured())
        for (json& child : value) {
            json* inner = longestArray(child);
            // Only a strictly longer array wins, so on a tie the outer or earlier one stays.
            if (inner && (!best || inner->size() > best->size())) best = inner;
        }
    return best;
}

json withOwnId(json item, size_t i) {
    if (item.is_object() && item.contains("id"))
        item["id"] = item["id"].is_string() ? json(std::to_string(90000 + i)) : json(90000 + i);
    return item;
}

namespace {
void listsOfObjects(json& value, std::vector<json*>& out) {
    if (value.is_array() && !value.empty() && value.front().is_object()) {
        // The pointer stays good while other lists grow, since no list gathered here lies inside
        // another.
        out.push_back(&value);
        return;  // the items' own lists stay as the sample has them
    }
    if (value.is_structured())
        for (json& child : value) listsOfObjects(child, out);
}

// Appends copies of the list's own items, in turn, while they fit in `room` bytes.
void fill(json& list, size_t room, size_t& nextId) {
    // Copied first, because appending may move the items and the turn must go over the original
    // ones only.
    const json sample = list;
    for (size_t i = 0;; ++i) {
        json item = withOwnId(sample[i % sample.size()], nextId);
        const size_t cost = item.dump().size() + 1;
        if (cost > room) return;
        room -= cost;
        list.push_back(std::move(item));
        ++nextId;
    }
}
}  // namespace

std::string answerOfSize(const std::string& answer, size_t bytes) {
    json doc = json::parse(answer, nullptr, false);
    if (doc.is_discarded() || answer.size() >= bytes) return answer;
    std::vector<json*> lists;
    if (doc.is_object() && doc.contains("data") && doc["data"].is_array() && !doc["data"].empty())
        lists.push_back(&doc["data"]);
    else
        listsOfObjects(doc, lists);
    if (lists.empty()) return answer;
    // dump() writes no spaces, so each item costs its own text and a comma.
    const size_t room = bytes - doc.dump().size();
    size_t nextId = 0;
    // With a room of 1000 and three lists each gets 333; what one leaves over goes to no other.
    for (json* list : lists) fill(*list, room / lists.size(), nextId);
    return doc.dump();
}
