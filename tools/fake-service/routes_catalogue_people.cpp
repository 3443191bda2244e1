/*
 * Answers the requests around news, artists, rankings and a user's own comments, mostly by
 * reshaping sample data that the shared catalogue functions load. Two parts also keep state under
 * stateMutex(): news views and rates, and the comments that were sent. The rate route stores one
 * value per token and item, and newsAsSeenBy works out an item's counts from the sample plus those
 * rates, so no running total has to be kept in step. The my-comments route reads the list that the
 * submit route fills and puts it before the sample's entries.
 */
#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <algorithm>

using nlohmann::json;
using namespace catalogue;

namespace {

// Compares through number(), so a list may hold ids as numbers or as text. A missing or null list
// simply contains nothing.
bool hasId(const json& ids, long long id) {
    if (!ids.is_array()) return false;
    for (const json& v : ids)
        if (number(v) == id) return true;
    return false;
}

// The sample's own rate of a news item ("" when it has none).
std::string sampleNewsRate(FakeService& fs, const std::string& id) {
    // The item's id is turned into a number and back into text, so 7 and "7" in the sample both
    // match a posted "7".
    for (const json& item : fs.data("news").value("items", json::array()))
        if (std::to_string(number(item.value("id", json()))) == id) {
            const json& action = item.value("user_action", json());
            return action.is_string() ? action.get<std::string>() : "";
        }
    return "";
}

double ratingOf(const json& title) {
    // The rating may be text or a number: "8.7" and 8.7 both give 8.7. Missing or null gives 0,
    // which puts the title behind the rated ones of its group.
    const json& r = title.value("imdb_rating", json());
    return r.is_string() ? std::atof(r.get<std::string>().c_str()) : r.is_number() ? r.get<double>() : 0;
}

// The top-250 rows of a type: that type's titles by rating, then the others, 25 in all.
json top250Rows(FakeService& fs, const std::string& type) {
    json all = titles(fs);
    std::vector<json> list(all.begin(), all.end());
    // The type outranks the rating: for "series", a series rated 7.0 comes before a movie rated
    // 9.5. The stable sort keeps titles with equal ratings in catalogue order, so the ranks are
    // the same on each call.
    std::stable_sort(list.begin(), list.end(), [&](const json& a, const json& b) {
        const bool am = a.value("type", "") == type, bm = b.value("type", "") == type;
        if (am != bm) return am;
        return ratingOf(a) > ratingOf(b);
    });
    json rows = json::array();
    for (size_t i = 0; i < list.size() && i < 25; ++i) {
        const json& t = list[i];
        // The rank is the place in the sorted list, counted from 1, and runs on into titles of
        // other types when the asked type has fewer than 25. A null app_rating is sent as "".
        rows.push_back(
            {{"id", t["id"]},
             {"rank", int(i + 1)},
             {"title", t.value("title_fa", t.value("title", ""))},
             {"image", t.value("backdrop", t.value("poster", ""))},
             {"desc", t.value("summary", "")},
             {"site_score", t.value("app_rating", json("")).is_null() ? json("") : t.value("app_rating", json(""))},
             {"imdb_score", t.value("imdb_rating", json(""))}});
    }
    return rows;
}
}  // namespace

// Takes the item by value and edits that copy, so the sample's counts stay the base for the next
// call. It locks stateMutex() itself; the caller must not hold it.
json catalogue::newsAsSeenBy(FakeService& fs, json item, const std::string& token) {
    const std::string id = std::to_string(number(item.value("id", json())));
    const json& sampled = item.value("user_action", json());
    const std::string sample = sampled.is_string() ? sampled.get<std::string>() : "";
    long long likes = number(item.value("likes", json()));
    long long dislikes = number(item.value("dislikes", json()));
    // Without a token there is no own rate, so user_action ends up null even if the sample has
    // one.
    std::string own = token.empty() ? "" : sample;
    std::lock_guard lock(stateMutex());
    const json& rates = fs.data("state/news_rates");
    // Goes through the rates of all tokens, not just the asker's, so one user's rate changes the
    // counts others see. Only the asker's rate sets user_action.
    if (rates.is_object())
        for (const auto& [who, theirs] : rates.items()) {
            if (!theirs.is_object() || !theirs.contains(id)) continue;
            // The sample's counts hold the sample's rate once; each token's own rate replaces it.
            const std::string now = theirs[id].get<std::string>();
            // Each comparison is 0 or 1, so the sum moves by -1, 0 or 1. With 10 likes, 3 dislikes
            // and a sampled "like", a token now at "dislike" adds 0 - 1 and 1 - 0, giving 9 and 4;
            // a token at "" gives 9 and 3.
            likes += (now == "like") - (sample == "like");
            dislikes += (now == "dislike") - (sample == "dislike");
            if (who == token) own = now;
        }
    item["likes"] = likes;
    item["dislikes"] = dislikes;
    item["user_action"] = own.empty() ? json() : json(own);
    return item;
}

// News rating and views, artists, box office, top 250 and the user's comments.
void registerCataloguePeopleRoutes(FakeService& fs) {
    fs.post("/api/v2/api_news.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string action = req.get_param_value("action");
        const std::string id = formValue(req, "id");
        // Handled before the token check, so views are counted for signed-out visitors as well.
        // Every request counts; the first for an id with no stored count makes it 1.
        if (action == "view") {
            std::lock_guard lock(stateMutex());
            json& views = fs.data("state/news_views");
            views[id] = number(views.value(id, json(0))) + 1;
            return answer(res, json{{"status", "success"}}.dump());
        }
        if (action != "rate") return answer(res, FakeService::failure("unknown action"));
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        const std::string type = formValue(req, "type");
        if (type != "like" && type != "dislike") return answer(res, FakeService::failure("نوع نامعتبر است"));
        std::lock_guard lock(stateMutex());
        json& mine = tokenState(fs, "news_rates", token);
        // The sample's rate stands in only while this token has no entry for the item. A stored ""
        // is an entry and means "no rate".
        const std::string before = mine.contains(id) ? mine[id].get<std::string>() : sampleNewsRate(fs, id);
        std::string result;
        if (before == type) {
            mine[id] = "";  // rated, then taken back: no longer the sample's rate either
            result = "removed";
        } else {
            mine[id] = type;
            // "changed" also covers a switch away from the sample's rate: on an item sampled as
            // "like", a token's first "dislike" gets this answer.
            result = before.empty() ? "added" : "changed";
        }
        answer(res, json{{"status", "success"}, {"action", result}}.dump());
    });

    fs.get("/api/v2/api_artists.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string role = req.get_param_value("role");
        const std::string sort = req.get_param_value("sort");
        // Loaded once before the loop, because titles() builds the whole list anew on each call
        // and every artist is checked against it.
        const json all = titles(fs);
        std::vector<json> list;
        for (const json& p : people(fs)) {
            if (p.value("role", "") != role) continue;
            json out = {{"id", p["id"]},
                        {"name", p.value("name", "")},
                        {"image", p.value("image", "")},
                        {"role", role == "director" ? "کارگردان" : "بازیگر"}};
            int works = 0;
            // A title counts once for a person, even if they both act in it and direct it.
            for (const json& t : all)
                if (hasId(t.value("actor_ids", json()), number(p["id"])) ||
                    hasId(t.value("director_ids", json()), number(p["id"])))
                    ++works;
            out["works_count"] = works;
            list.push_back(out);
        }
        // Any other sort value keeps the sample's order. Both sorts are stable, so artists with
        // the same name or number of works keep that order among themselves.
        if (sort == "alphabetical")
            std::stable_sort(list.begin(), list.end(),
                             [](const json& a, const json& b) { return a["name"] < b["name"]; });
        else if (sort == "most_works")
            std::stable_sort(list.begin(), list.end(),
                             [](const json& a, const json& b) { return a["works_count"] > b["works_count"]; });
        answer(res, FakeService::envelope(json(list)));
    });

    fs.get("/api/v2/api_artist_details.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        // Text that is not a number becomes 0, which normally ends in the not-found answer below.
        const long long id = std::atoll(req.get_param_value("id").c_str());
        const json person = findPerson(fs, id);
        if (person.is_null()) return answer(res, FakeService::failure("هنرمند یافت نشد"));
        if (req.get_param_value("bio_only") == "1")
            return answer(res, json{{"status", "success"}, {"biography", person.value("biography", "")}}.dump());
        const std::string type = req.get_param_value("type");
        json works = json::array();
        for (const json& t : titles(fs)) {
            if (!hasId(t.value("actor_ids", json()), id) && !hasId(t.value("director_ids", json()), id)) continue;
            const std::string kind = t.value("type", "movie");
            // Only "movie" and "series" filter. Any other value, or none, lets all works through,
            // anime included; a title without a type counts as a movie.
            if (type == "movie" && kind != "movie") continue;
            if (type == "series" && kind != "series") continue;
            works.push_back(cardOf(t));
        }
        answer(res, FakeService::envelope(works));
    });

    fs.get("/api/v2/api_boxoffice.php", [&fs](const httplib::Request&, httplib::Response& res) {
        answer(res,
               FakeService::envelope(
                   withBase(fs.data("catalogue/boxoffice").value("items", json::array()), fs.baseUrl())));
    });

    fs.get("/api/v2/api_top250.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string type = req.get_param_value("type");
        if (type != "movie" && type != "series" && type != "anime")
            return answer(res, FakeService::failure("نوع نامعتبر است"));
        answer(res, FakeService::envelope(top250Rows(fs, type)));
    });

    fs.get("/api/v2/api_my_comments.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        json out = json::array();
        std::vector<json> sent;
        {
            // Copies the entries and lets the lock go before the slower title lookups, so other
            // requests are not held up and no reference into the shared state is used unlocked.
            std::lock_guard lock(stateMutex());
            json& all = fs.data("state/submitted");
            if (all.contains(token))
                for (const json& s : all[token]) sent.push_back(s);
        }
        // The newest first: what this token sent, then the sample's.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if ((*it).value("target_type", "title") != "title") continue;
            const json title = findTitle(fs, std::atoll((*it).value("content_id", "0").c_str()));
            // A comment whose title is not in the catalogue is still listed, with empty title
            // fields and null movieData.
            out.push_back({{"movieTitle", title.is_null() ? "" : title.value("title_fa", "")},
                           {"image", title.is_null() ? "" : title.value("backdrop", "")},
                           {"myComment", (*it).value("text", "")},
                           {"status", "pending"},
                           {"movieData", title.is_null() ? json(nullptr) : detailOf(fs, title)}});
        }
        for (json item : withBase(fs.data("catalogue/my_comments").value("items", json::array()), fs.baseUrl())) {
            // The sample names its title by id only; the id is swapped for the full detail, the
            // same shape the sent comments get above. Entries without an id pass unchanged.
            if (item.contains("content_id")) {
                const json title = findTitle(fs, number(item["content_id"]));
                item["movieData"] = title.is_null() ? json(nullptr) : detailOf(fs, title);
                item.erase("content_id");
            }
            out.push_back(item);
        }
        answer(res, FakeService::envelope(out));
    });
}
