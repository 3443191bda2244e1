/*
 * Holds the catalogue functions the route files share, and serves title details, similar titles,
 * ratings and media files. Lookups start from the sample data and return copies, so callers may
 * change what they get. A found title then takes one of two shapes: detailOf for the full page or
 * cardOf for lists. Both expect the title as findTitle returns it, because detailOf removes fields
 * that cardOf and the similar route read.
 */
#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <fstream>
#include <set>
#include <sstream>

using nlohmann::json;

namespace catalogue {

// Sample ids come as numbers or as text, and this makes them comparable. Text is read up to the
// first character that is not a digit, so "12a" gives 12; null and text without a leading number
// give 0.
long long number(const json& value) {
    if (value.is_number()) return value.get<long long>();
    if (value.is_string()) return std::atoll(value.get<std::string>().c_str());
    return 0;
}

std::string bearerToken(const std::string& authorization) {
    // The prefix must match exactly, including case and the space; 7 is its length. A missing
    // header and a bare "Bearer " both give "", which the handlers treat as signed out.
    if (authorization.rfind("Bearer ", 0) != 0) return {};
    return authorization.substr(7);
}

std::mutex& stateMutex() {
    // One mutex for the whole process, made on first use, so every service in it shares the lock.
    // It is not recursive: code that holds it must not call newsAsSeenBy, or commentsFor with a
    // token.
    static std::mutex m;
    return m;
}

json titles(FakeService& fs) {
    const json items = fs.data("catalogue/titles").value("items", json::array());
    return withBase(items, fs.baseUrl());
}

json findTitle(FakeService& fs, long long id) {
    for (const json& t : titles(fs))
        if (number(t.value("id", json())) == id) return t;
    // Null means "not found"; callers test is_null() before reading fields.
    return nullptr;
}

json people(FakeService& fs) {
    return withBase(fs.data("catalogue/people").value("items", json::array()), fs.baseUrl());
}

json findPerson(FakeService& fs, long long id) {
    for (const json& p : people(fs))
        if (number(p.value("id", json())) == id) return p;
    return nullptr;
}

namespace {
json castOf(FakeService& fs, const json& ids) {
    json out = json::array();
    if (!ids.is_array()) return out;
    for (const json& id : ids) {
        const json p = findPerson(fs, number(id));
        // Ids without a person are left out, and the rest keep the order of the id list.
        if (p.is_null()) continue;
        out.push_back({{"id", p["id"]}, {"name", p.value("name", "")}, {"image", p.value("image", "")}});
    }
    return out;
}

std::string text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    // Numbers become their JSON text, so 8.5 gives "8.5". Strings are returned above because
    // dump() would put quotes around them.
    return v.dump();
}
}  // namespace

json detailOf(FakeService& fs, const json& title) {
    json out = title;
    // A cast list written out in the sample wins; otherwise it is built from the ids, which are
    // then dropped from the answer.
    if (!out.contains("directors")) out["directors"] = castOf(fs, title.value("director_ids", json::array()));
    if (!out.contains("actors")) out["actors"] = castOf(fs, title.value("actor_ids", json::array()));
    for (const char* key : {"director_ids", "actor_ids", "similar_ids", "has_dub", "has_sub"}) out.erase(key);
    return out;
}

json cardOf(const json& title) {
    json genres = json::array();
    if (title.contains("genres") && title["genres"].is_array())
        for (const json& g : title["genres"])
            if (!text(g).empty()) genres.push_back(text(g));
    const std::string fa = text(title.value("title_fa", json()));
    const std::string en = text(title.value("title_en", json()));
    const std::string type = title.value("type", "movie");
    json card = {
        {"id", title.value("id", json(0))},
        {"title",
         !fa.empty()       ? fa
             : !en.empty() ? en
                           : text(title.value("title", json()))},
        {"image", title.value("poster", "")},
        {"rating", text(title.value("imdb_rating", json()))},
        {"genres", genres},
        {"isAnime", type == "anime"},
        {"bottomText", type == "movie" ? text(title.value("release_year", json())) : title.value("status", "")},
        {"hasDub", title.value("has_dub", false)},
        {"hasSub", title.value("has_sub", false)}};
    if (card["bottomText"] == "") card.erase("bottomText");
    return card;
}

}  // namespace catalogue

using namespace catalogue;

namespace {

bool serveFile(const std::string& path, const std::string& type, httplib::Response& res) {
    std::ifstream in(path, std::ios::binary);
    // Returns before touching the response, so the caller can still turn it into a 404.
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    // Lets clients keep the file for a day (86400 seconds).
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(ss.str(), type);
    return true;
}

// The ids a token holds under `slot` of the per-token state.

}  // namespace

// Title detail, similar titles, title ratings and the catalogue's pictures
// and trailer (the watchlist is served with the lists).
void registerCatalogueTitleRoutes(FakeService& fs) {
    fs.get("/api/v2/api_detail.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const json title = findTitle(fs, std::atoll(req.get_param_value("id").c_str()));
        if (title.is_null()) return answer(res, FakeService::failure("محتوای مورد نظر یافت نشد"));
        answer(res, FakeService::envelope(detailOf(fs, title)));
    });

    fs.get("/api/v2/api_similar.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const json title = findTitle(fs, std::atoll(req.get_param_value("id").c_str()));
        if (title.is_null()) return answer(res, FakeService::failure("محتوای مورد نظر یافت نشد"));
        json cards = json::array();
        // The order of similar_ids is kept, and ids that lead to no title are skipped.
        for (const json& id : title.value("similar_ids", json::array())) {
            const json other = findTitle(fs, number(id));
            if (!other.is_null()) cards.push_back(cardOf(other));
        }
        answer(res, FakeService::envelope(cards));
    });

    fs.post("/api/v2/api_rate.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearerToken(req.get_header_value("Authorization"));
        if (token.empty()) return answer(res, FakeService::failure("ابتدا وارد حساب کاربری شوید"));
        const std::string id = formValue(req, "content_id");
        const long long rating = std::atoll(formValue(req, "rating").c_str());
        // Text that is not a number reads as 0 and fails the 1 to 10 check. All checks come before
        // the lock, so a refused rating leaves the state untouched.
        if (findTitle(fs, std::atoll(id.c_str())).is_null() || rating < 1 || rating > 10)
            return answer(res, FakeService::failure("امتیاز نامعتبر است"));
        std::lock_guard lock(stateMutex());
        // Keyed by the id as it was posted; a later rating by the same token replaces the earlier
        // one.
        tokenState(fs, "ratings", token)[id] = rating;
        answer(res, json{{"status", "success"}, {"message", "امتیاز شما ثبت شد"}}.dump());
    });

    // Only names of these shapes are served, so no request reaches outside the media folder.
    fs.get(R"(/media/(backdrops|people)/([a-z0-9_]+\.jpg))",
           [&fs](const httplib::Request& req, httplib::Response& res) {
               // The first match is the folder, the second the file name with its extension.
               if (!serveFile(fs.dataDir() + "/media/" + req.matches[1].str() + "/" + req.matches[2].str(),
                              "image/jpeg", res)) {
                   res.status = 404;
                   res.set_content("not found", "text/plain");
               }
           });
    fs.get(R"(/media/trailers/([a-z0-9_]+\.mp4))", [&fs](const httplib::Request& req, httplib::Response& res) {
        if (!serveFile(fs.dataDir() + "/media/trailers/" + req.matches[1].str(), "video/mp4", res)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
    });
}
