/*
 * Serves the per-user side of comments over HTTP: watched episodes, comment lists, sending a
 * comment and reacting to one. Handlers take the token from the Authorization header and keep
 * changes in state guarded by stateMutex(), while the sample comments are only read. The like
 * route just records a reaction; commentsFor later lays it over a fresh copy of the sample list
 * through applyReaction. Sent comments take another path: they are stored as pending and do not
 * join that list. The handlers capture the service by reference, so it must outlive them.
 */
#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <set>
#include <sstream>

using nlohmann::json;
using namespace catalogue;

namespace {

// Brings ids to one text form, so that 12 and "12" find the same key in the reactions object.
// Null, fractions and other kinds give "", which applyReaction takes as "no id".
std::string idText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return {};
}

// A comment or reply as this token sees it: its own reaction replaces the
// sample's and the counts follow.
void applyReaction(json& item, const json& reactions) {
    const std::string id = idText(item.value("id", json()));
    // A stored "" still counts as an entry and goes on to clear the sample's reaction; only an id
    // with no entry at all keeps the sample's values.
    if (id.empty() || !reactions.contains(id)) return;
    const std::string before =
        item.value("user_action", json()).is_string() ? item["user_action"].get<std::string>() : "";
    const std::string after = reactions[id].get<std::string>();
    long long likes = number(item.value("likes", json(0)));
    long long dislikes = number(item.value("dislikes", json(0)));
    // First the sample's reaction is taken out of the counts, then the token's is put in. With
    // likes 5, dislikes 1 and a sampled "like", a stored "dislike" gives 4 and 2, and a stored ""
    // gives 4 and 1 with a null user_action. If both are the same the steps cancel out.
    if (before == "like") --likes;
    if (before == "dislike") --dislikes;
    if (after == "like") ++likes;
    if (after == "dislike") ++dislikes;
    item["likes"] = std::max(0LL, likes);
    item["dislikes"] = std::max(0LL, dislikes);
    item["user_action"] = after.empty() ? json(nullptr) : json(after);
}

// The sample's own reaction of a comment or reply (what every token starts with).
std::string sampleReaction(FakeService& fs, const std::string& id) {
    // Walks every group and every list in it, because the like route gets a comment id without the
    // title or news item it belongs to. Ids therefore have to be unique across the whole sample:
    // the first match wins.
    const json all = fs.data("catalogue/comments");
    for (const auto& [group, byId] : all.items())
        for (const auto& [key, list] : byId.items())
            for (const json& c : list) {
                // The comment and its replies are checked alike. Replies go one level deep, as in
                // commentsFor.
                std::vector<json> items{c};
                if (c.contains("replies") && c["replies"].is_array())
                    for (const json& r : c["replies"]) items.push_back(r);
                for (const json& item : items)
                    if (idText(item.value("id", json())) == id)
                        return item.value("user_action", json()).is_string() ? item["user_action"].get<std::string>()
                                                                             : "";
            }
    return {};
}

json commentsFor(FakeService& fs, const std::string& group, const std::string& id, const std::string& token) {
    const json all = fs.data("catalogue/comments");
    json list = json::array();
    // An unknown group or id leaves the list an empty array, so the client gets an empty list and
    // not a failure.
    if (all.contains(group) && all[group].contains(id)) list = withBase(all[group][id], fs.baseUrl());
    if (!token.empty()) {
        // Locks stateMutex() itself, so a caller must not already hold it: a std::mutex cannot be
        // locked twice by one thread.
        std::lock_guard lock(stateMutex());
        const json reactions = tokenState(fs, "reactions", token);
        for (json& c : list) {
            applyReaction(c, reactions);
            if (c.contains("replies") && c["replies"].is_array())
                for (json& r : c["replies"]) applyReaction(r, reactions);
        }
    }
    return list;
}
}  // namespace

// Watch progress, title and news comments, sending and reacting.
void registerCatalogueCommentRoutes(FakeService& fs) {
    fs.get("/api/v2/api_watch_progress.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        if (req.get_param_value("action") != "get") return answer(res, FakeService::failure("unknown action"));
        std::lock_guard lock(stateMutex());
        const json& marks = tokenState(fs, "watched", token);
        const std::string id = req.get_param_value("content_id");
        json data = json::array();
        // An id without marks is a normal case and answers with an empty array.
        if (marks.contains(id))
            for (const auto& [key, on] : marks[id].items()) {
                // Undoes the season + "_" + episode key that the POST route writes: "2_13" splits
                // at index 1 into season 2 and episode 13.
                const auto at = key.find('_');
                data.push_back({{"season", std::atoll(key.substr(0, at).c_str())},
                                {"episode", std::atoll(key.substr(at + 1).c_str())}});
            }
        answer(res, FakeService::envelope(data));
    });

    fs.post("/api/v2/api_watch_progress.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        const std::string action = req.get_param_value("action");
        const std::string id = formValue(req, "content_id");
        const std::string season = formValue(req, "season");
        // Despite the action names nothing is flipped: the client sends the wanted state, so
        // repeating a request changes nothing. Anything but "1" means unwatched.
        const bool on = formValue(req, "state") == "1";
        std::vector<std::string> episodes;
        if (action == "toggle_single") {
            episodes.push_back(formValue(req, "episode"));
        } else if (action == "toggle_bulk") {
            // With exceptions turned off, malformed text parses to a discarded value, which is not
            // an array and so ends in the failure below.
            const json list = json::parse(formValue(req, "episodes"), nullptr, false);
            if (!list.is_array()) return answer(res, FakeService::failure("episodes is not a list"));
            for (const json& e : list) episodes.push_back(idText(e));
        } else {
            return answer(res, FakeService::failure("unknown action"));
        }
        std::lock_guard lock(stateMutex());
        json& marks = tokenState(fs, "watched", token)[id];
        // A first mark for this id finds null here. It has to become an object before the loop,
        // since erasing a key from null throws.
        if (!marks.is_object()) marks = json::object();
        for (const std::string& e : episodes) {
            const std::string key = season + "_" + e;
            if (on)
                marks[key] = true;
            else
                marks.erase(key);
        }
        answer(res, json{{"status", "success"}, {"message", "وضعیت تماشا ذخیره شد"}}.dump());
    });

    fs.get("/api/v2/api_comments.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        const std::string group = req.get_param_value("type") == "news" ? "news" : "titles";
        answer(res, FakeService::envelope(commentsFor(fs, group, req.get_param_value("id"), token)));
    });

    fs.post("/api/v2/api_submit_comment.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        const std::string text = formValue(req, "text");
        if (text.empty()) return answer(res, FakeService::failure("متن نظر خالی است"));
        // content_id stays text, and api_my_comments.php reads it back as text. The "title"
        // default matters there too, because that route lists only entries with this target_type.
        json entry = {{"content_id", formValue(req, "content_id")},
                      {"target_type", formValue(req, "target_type").empty() ? "title" : formValue(req, "target_type")},
                      {"text", text},
                      {"is_spoiler", formValue(req, "is_spoiler") == "true"},
                      {"status", "pending"}};
        // The field may come as a multipart part or as a plain form parameter, so both are
        // checked. The key is left out when neither is present, which keeps a top-level comment
        // apart from a reply.
        if (req.has_file("parent_id") || req.has_param("parent_id")) entry["parent_id"] = formValue(req, "parent_id");
        std::lock_guard lock(stateMutex());
        json& sent = fs.data("state/submitted");
        if (!sent.contains(token)) sent[token] = json::array();
        sent[token].push_back(entry);
        // Stored for moderation; the list does not show it.
        answer(res,
               json{{"status", "success"},
                    {"message", "نظر شما ثبت شد و پس از تایید نمایش داده می‌شود"}}
                   .dump());
    });

    fs.post("/api/v2/api_comment_like.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        const std::string id = formValue(req, "comment_id");
        const std::string kind = formValue(req, "type");
        if (id.empty() || (kind != "like" && kind != "dislike"))
            return answer(res, FakeService::failure("درخواست نامعتبر است"));
        std::lock_guard lock(stateMutex());
        json& reactions = tokenState(fs, "reactions", token);
        // The same kind again withdraws it; the other kind switches.
        const std::string before = reactions.contains(id) ? reactions[id].get<std::string>() : sampleReaction(fs, id);
        const std::string after = before == kind ? "" : kind;
        // A withdrawal is stored as "" and not erased, or the sample's reaction would come back.
        // On a comment sampled as "like", a first "like" stores "" and answers "removed"; a second
        // finds "" and answers "added"; a "dislike" after that answers "changed".
        reactions[id] = after;
        answer(res,
               json{{"status", "success"},
                    {"action",
                     after.empty()        ? "removed"
                         : before.empty() ? "added"
                                          : "changed"}}
                   .dump());
    });
}
