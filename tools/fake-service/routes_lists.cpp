/*
 * Serves the watchlist, the user's own playlists and the public playlist feed out of JSON
 * documents held by the FakeService. The working copies live under "state/..." keys and are filled
 * from the "lists/..." seeds the first time they are asked for. Requests are told apart by their
 * bearer token, while public playlists and the id counter are shared by all tokens. The helpers
 * hand out references and pointers into that state and take no lock themselves, so a handler must
 * hold stateMutex() before calling them and for as long as it uses the result. Lists mostly store
 * bare ids, which cardsOf turns into cards when a reply is built.
 */
#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <algorithm>

using nlohmann::json;
using namespace catalogue;

namespace {

std::string tokenOf(const httplib::Request& req) { return bearerToken(req.get_header_value("Authorization")); }

const std::string kLoginFirst = "ابتدا وارد حساب کاربری شوید";

// An entry is either a finished card object, which only needs the base URL applied, or a bare id
// that is looked up in the catalogue. An unknown id gives a null json, which cardsOf relies on to
// skip it.
json cardOfId(FakeService& fs, const json& entry) {
    if (entry.is_object()) return withBase(entry, fs.baseUrl());
    const json title = findTitle(fs, number(entry));
    return title.is_null() ? json() : cardOf(title);
}

// Lets watchlist code compare entries without caring which of the two forms, object or bare id,
// they were stored in.
long long idOfEntry(const json& entry) { return entry.is_object() ? number(entry.value("id", json())) : number(entry); }

// The token's watchlist entries, newest first (seeded from data/lists/watchlist.json).
json& watchlistOf(FakeService& fs, const std::string& token) {
    json& state = fs.data("state/lists_watchlist");
    // Tests for the token's key, not for an empty list, so a user who removed everything isn't
    // given the seed again.
    if (!state.contains(token)) {
        // A copy, so later edits change only the state document and leave the seed as it was.
        const json seed = fs.data("lists/watchlist");
        state[token] = seed.contains(token) ? seed[token] : json::array();
    }
    return state[token];
}

// The token's own playlists: [{id, name, items: [ids]}].
json& ownPlaylists(FakeService& fs, const std::string& token) {
    json& state = fs.data("state/lists_own");
    if (!state.contains(token)) {
        const json seed = fs.data("lists/playlists").value("own", json::object());
        state[token] = seed.contains(token) ? seed[token] : json::array();
    }
    return state[token];
}

// The ids of the public playlists this token follows, in the order they were followed after any
// seeded ones. The reference is to the live array: assigning to it changes what follows() sees.
json& followsOf(FakeService& fs, const std::string& token) {
    json& state = fs.data("state/lists_follows");
    if (!state.contains(token)) {
        const json seed = fs.data("lists/playlists").value("follows", json::object());
        state[token] = seed.contains(token) ? seed[token] : json::array();
    }
    return state[token];
}

bool follows(FakeService& fs, const std::string& token, long long id) {
    const json& list = followsOf(fs, token);
    return std::any_of(list.begin(), list.end(), [id](const json& v) { return number(v) == id; });
}

// Public playlists with their current follower counts.
json& publicPlaylists(FakeService& fs) {
    // Not keyed by token: a follower count changed by one user is what the others see too. The
    // base URL is applied once, while seeding.
    json& state = fs.data("state/lists_public");
    if (!state.contains("items"))
        state["items"] = withBase(fs.data("lists/playlists").value("public", json::array()), fs.baseUrl());
    return state["items"];
}

// Gives a pointer into the shared array so that the caller can change the playlist in place, or
// null when no public playlist has the id.
json* findPublic(FakeService& fs, long long id) {
    for (json& p : publicPlaylists(fs))
        if (number(p["playlist_id"]) == id) return &p;
    return nullptr;
}

// The limit counts cards produced, not ids read. With a limit of 8 and ten ids of which the second
// is unknown, the first nine ids are read and eight cards come back.
json cardsOf(FakeService& fs, const json& ids, size_t limit = SIZE_MAX) {
    json out = json::array();
    for (const json& id : ids) {
        if (out.size() >= limit) break;
        const json card = cardOfId(fs, id);
        if (!card.is_null()) out.push_back(card);
    }
    return out;
}

bool holds(const json& ids, long long contentId) {
    return std::any_of(ids.begin(), ids.end(), [contentId](const json& v) { return number(v) == contentId; });
}

// Searches only this token's playlists, so another user's id gives null just as an unknown one
// does. The pointer is good only until the token's array is changed or replaced.
json* findOwn(FakeService& fs, const std::string& token, long long id) {
    for (json& p : ownPlaylists(fs, token))
        if (number(p["id"]) == id) return &p;
    return nullptr;
}

// Handles create first, since it is the one action without an existing playlist. The others share
// the lookup of playlist_id, so a wrong id is reported before an unknown action is.
void handlePlaylistsPost(FakeService& fs, const httplib::Request& req, httplib::Response& res) {
    const std::string token = tokenOf(req);
    if (token.empty()) return answer(res, FakeService::failure(kLoginFirst));
    const std::string action = req.get_param_value("action");
    // Held to the end of the function because playlist and items below point into the shared
    // state.
    std::lock_guard lock(stateMutex());
    if (action == "create") {
        const std::string name = formValue(req, "name");
        if (name.empty()) return answer(res, FakeService::failure("نام لیست را وارد کنید"));
        json& meta = fs.data("state/lists_meta");
        // The counter is seeded once and then only grows, so the id of a deleted playlist isn't
        // handed out again. If the seed has no next_id, the first playlist gets 100 and 101 is
        // stored for the next.
        if (!meta.contains("next_id")) meta["next_id"] = fs.data("lists/playlists").value("next_id", 100);
        const long long id = meta["next_id"].get<long long>();
        meta["next_id"] = id + 1;
        // New playlists go to the front of the list, whereas add_item puts new titles at the end
        // of theirs.
        ownPlaylists(fs, token).insert(ownPlaylists(fs, token).begin(),
                                       json{{"id", id}, {"name", name}, {"items", json::array()}});
        return answer(res, json{{"status", "success"}, {"message", "لیست ساخته شد"}, {"playlist_id", id}}.dump());
    }
    // atoll turns a missing or non-numeric id into 0, which then goes through the ordinary lookup.
    json* playlist = findOwn(fs, token, std::atoll(formValue(req, "playlist_id").c_str()));
    if (!playlist) return answer(res, FakeService::failure("لیست پیدا نشد"));
    const long long contentId = std::atoll(formValue(req, "content_id").c_str());
    json& items = (*playlist)["items"];
    if (action == "add_item") {
        if (findTitle(fs, contentId).is_null()) return answer(res, FakeService::failure("محتوای مورد نظر یافت نشد"));
        // Keeps a title from being added to the same playlist twice.
        if (holds(items, contentId)) return answer(res, FakeService::failure("این فیلم قبلاً در لیست است"));
        items.push_back(contentId);
        return answer(res, json{{"status", "success"}, {"message", "اضافه شد"}}.dump());
    }
    if (action == "remove_item") {
        // Rebuilding the array drops every copy of the id. An id that isn't in the playlist leaves
        // it unchanged and still answers success.
        json kept = json::array();
        for (const json& v : items)
            if (number(v) != contentId) kept.push_back(v);
        items = kept;
        return answer(res, json{{"status", "success"}, {"message", "حذف شد"}}.dump());
    }
    if (action == "delete_playlist") {
        json& own = ownPlaylists(fs, token);
        // The id is read out before the array is replaced, as the assignment to own below leaves
        // playlist dangling.
        const long long id = number((*playlist)["id"]);
        json kept = json::array();
        for (const json& p : own)
            if (number(p["id"]) != id) kept.push_back(p);
        own = kept;
        return answer(res, json{{"status", "success"}, {"message", "لیست حذف شد"}}.dump());
    }
    answer(res, FakeService::failure("عملیات نامعتبر"));
}

// The short form for the followed feed: at most eight cards as a preview, and empty strings for
// missing text fields.
json followedSummary(FakeService& fs, const json& p) {
    return {{"playlist_id", p["playlist_id"]},
            {"playlist_name", p.value("playlist_name", "")},
            {"creator_name", p.value("creator_name", "")},
            {"creator_avatar", p.value("creator_avatar", "")},
            {"creator_gender", p.value("creator_gender", "")},
            {"items_preview", cardsOf(fs, p.value("items", json::array()), 8)}};
}
}  // namespace

// The watchlist list and membership, the toggle, the own playlists with every
// action, and the feed of followed and public playlists (state per token).
void registerListRoutes(FakeService& fs) {
    fs.get("/api/v2/api_watchlist_get.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = tokenOf(req);
        if (token.empty()) return answer(res, FakeService::failure(kLoginFirst));
        std::lock_guard lock(stateMutex());
        const json& list = watchlistOf(fs, token);
        // With content_id the reply is only a membership flag; without it, the whole list as
        // cards. A stored id with no catalogue title counts as a member but yields no card.
        if (req.has_param("content_id")) {
            const long long id = std::atoll(req.get_param_value("content_id").c_str());
            const bool in = std::any_of(list.begin(), list.end(), [id](const json& e) { return idOfEntry(e) == id; });
            return answer(res, json{{"status", "success"}, {"in_watchlist", in}}.dump());
        }
        answer(res, FakeService::envelope(cardsOf(fs, list)));
    });

    fs.post("/api/v2/api_watchlist_toggle.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = tokenOf(req);
        if (token.empty()) return answer(res, FakeService::failure(kLoginFirst));
        const long long id = std::atoll(formValue(req, "content_id").c_str());
        // Only titles in the catalogue can be toggled, so an id that has left it can't be removed
        // this way either.
        if (findTitle(fs, id).is_null()) return answer(res, FakeService::failure("محتوای مورد نظر یافت نشد"));
        std::lock_guard lock(stateMutex());
        json& list = watchlistOf(fs, token);
        json kept = json::array();
        for (const json& e : list)
            if (idOfEntry(e) != id) kept.push_back(e);
        // Nothing was filtered out, so the id wasn't there and has to be added. From [7, 3],
        // toggling 3 keeps [7], one against two, and reports removed; toggling 9 keeps both and
        // stores [9, 7, 3].
        const bool added = kept.size() == list.size();
        if (added) kept.insert(kept.begin(), id);
        list = kept;
        answer(res,
               json{{"status", "success"},
                    {"state", added ? "added" : "removed"},
                    {"in_watchlist", added},
                    {"message", added ? "به لیست تماشا اضافه شد" : "از لیست تماشا حذف شد"}}
                   .dump());
    });

    fs.get("/api/v2/api_playlists.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = tokenOf(req);
        if (token.empty()) return answer(res, FakeService::failure(kLoginFirst));
        if (req.get_param_value("action") != "get_all") return answer(res, FakeService::failure("عملیات نامعتبر"));
        std::lock_guard lock(stateMutex());
        json out = json::array();
        for (const json& p : ownPlaylists(fs, token))
            out.push_back({{"id", p["id"]}, {"name", p["name"]}, {"items", cardsOf(fs, p["items"])}});
        answer(res, FakeService::envelope(out));
    });
    fs.post("/api/v2/api_playlists.php",
            [&fs](const httplib::Request& req, httplib::Response& res) { handlePlaylistsPost(fs, req, res); });

    fs.get("/api/v2/api_user_playlists_feed.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = tokenOf(req);
        const std::string action = req.get_param_value("action");
        std::lock_guard lock(stateMutex());
        // Must stay ahead of the token check below. Public playlists are searched first, so they
        // win if an own playlist has the same id; own ones are tried only when a token was sent.
        if (action == "get_full_playlist") {
            // Public: answered without a session too.
            const long long id = std::atoll(req.get_param_value("playlist_id").c_str());
            if (const json* p = findPublic(fs, id))
                return answer(res, FakeService::envelope(cardsOf(fs, (*p)["items"])));
            if (!token.empty())
                if (const json* own = findOwn(fs, token, id))
                    return answer(res, FakeService::envelope(cardsOf(fs, (*own)["items"])));
            return answer(res, FakeService::failure("لیست پیدا نشد"));
        }
        if (token.empty()) return answer(res, FakeService::failure(kLoginFirst));
        if (action == "get_followed_playlists") {
            json out = json::array();
            // A followed id that no longer matches a public playlist is left out of the reply but
            // stays in the stored follows.
            for (const json& id : followsOf(fs, token))
                if (const json* p = findPublic(fs, number(id))) out.push_back(followedSummary(fs, *p));
            return answer(res, FakeService::envelope(out));
        }
        if (action == "get_for_content") {
            const long long contentId = std::atoll(req.get_param_value("content_id").c_str());
            json out = json::array();
            const json& users = fs.data("account/users");
            // Own playlists store no creator, so the name comes from the profile of the user with
            // this token. It stays empty if no user matches.
            std::string me;
            for (const json& u : users)
                if (u.value("token", "") == token) me = u.value("profile", json::object()).value("name", "");
            // The user's own playlists holding the title come first, then the public ones.
            for (const json& p : ownPlaylists(fs, token))
                if (holds(p["items"], contentId))
                    out.push_back({{"playlist_id", p["id"]},
                                   {"playlist_name", p["name"]},
                                   {"creator_name", me},
                                   {"creator_avatar", ""},
                                   {"creator_gender", "female"},
                                   {"followers_count", 4},
                                   {"item_count", p["items"].size()},
                                   {"is_followed", 0},
                                   {"is_mine", 1}});
            for (const json& p : publicPlaylists(fs))
                if (holds(p["items"], contentId))
                    out.push_back({{"playlist_id", p["playlist_id"]},
                                   {"playlist_name", p["playlist_name"]},
                                   {"creator_name", p["creator_name"]},
                                   {"creator_avatar", p["creator_avatar"]},
                                   {"creator_gender", p["creator_gender"]},
                                   {"followers_count", p["followers_count"]},
                                   {"item_count", p["items"].size()},
                                   {"is_followed", follows(fs, token, number(p["playlist_id"])) ? 1 : 0},
                                   {"is_mine", false}});
            return answer(res, FakeService::envelope(out));
        }
        answer(res, FakeService::failure("عملیات نامعتبر"));
    });

    fs.post("/api/v2/api_user_playlists_feed.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = tokenOf(req);
        if (token.empty()) return answer(res, FakeService::failure(kLoginFirst));
        if (req.get_param_value("action") != "toggle_follow")
            return answer(res, FakeService::failure("عملیات نامعتبر"));
        const long long id = std::atoll(formValue(req, "playlist_id").c_str());
        std::lock_guard lock(stateMutex());
        // Checked before the public lookup, so an own playlist gets this specific refusal instead
        // of "not found".
        if (findOwn(fs, token, id))
            return answer(res,
                          FakeService::failure("لیست خودتان را نمی‌توانید دنبال کنید"));
        json* p = findPublic(fs, id);
        if (!p) return answer(res, FakeService::failure("لیست پیدا نشد"));
        json& list = followsOf(fs, token);
        // Has to be read before list is reassigned, because follows() looks at the same array.
        const bool wasFollowing = follows(fs, token, id);
        json kept = json::array();
        for (const json& v : list)
            if (number(v) != id) kept.push_back(v);
        if (!wasFollowing) kept.push_back(id);
        // The stored count then moves with the follow state and stops at zero: 12 becomes 13 on a
        // follow, and an unfollow at 0 stays 0.
        list = kept;
        (*p)["followers_count"] = std::max<long long>(0, number((*p)["followers_count"]) + (wasFollowing ? -1 : 1));
        answer(res,
               json{{"status", "success"},
                    {"state", wasFollowing ? "unfollowed" : "followed"},
                    {"message", wasFollowing ? "دنبال کردن لغو شد" : "لیست دنبال شد"}}
                   .dump());
    });
}
