#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {
// Sample data names the service's own address as "{base}" so that the pictures
// it serves resolve wherever it listens.

long long numberAt(const json& item, const char* key) {
    const auto it = item.find(key);
    if (it == item.end()) return 0;
    if (it->is_number()) return it->get<long long>();
    if (it->is_string()) return std::atoll(it->get<std::string>().c_str());
    return 0;
}

// The news list of one category ("all", "anime", "movie") in one order
// ("newest", "popular", "most_liked", "most_commented").
json newsList(const json& items, const std::string& category, const std::string& sort) {
    json out = json::array();
    if (items.is_array())
        for (const auto& item : items)
            if (category == "all" || category.empty() || item.value("category", "") == category) out.push_back(item);
    const char* key = sort == "popular" ? "views"
        : sort == "most_liked"          ? "likes"
        : sort == "most_commented"      ? "comments_count"
                                        : "id";
    std::stable_sort(out.begin(), out.end(),
                     [key](const json& a, const json& b) { return numberAt(a, key) > numberAt(b, key); });
    return out;
}
}  // namespace

// The news list and the sample pictures (posters and news covers) the other sample data points at.
void registerCatalogueRoutes(FakeService& fs) {
    fs.get("/api/v2/api_news.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string action = req.get_param_value("action");
        if (action != "get_all") {
            res.set_content(FakeService::failure("unknown action"), "application/json");
            return;
        }
        // Each item with the counts and the own rate of whoever asks.
        const std::string token = catalogue::bearerToken(req.get_header_value("Authorization"));
        json seen = fs.data("news").value("items", json::array());
        if (seen.is_array())
            for (json& item : seen) item = catalogue::newsAsSeenBy(fs, item, token);
        const json list = newsList(seen, req.get_param_value("category"), req.get_param_value("sort"));
        res.set_content(FakeService::envelope(withBase(list, fs.baseUrl())), "application/json");
    });

    // Only names of this shape are served, so no request reaches outside the media folder.
    fs.get(R"(/media/(posters|news)/([a-z0-9_]+\.jpg))", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::ifstream in(fs.dataDir() + "/media/" + req.matches[1].str() + "/" + req.matches[2].str(),
                         std::ios::binary);
        if (!in) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(ss.str(), "image/jpeg");
    });
}
