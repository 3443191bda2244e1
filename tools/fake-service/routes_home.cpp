#include "CatalogueData.h"
#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <algorithm>

using nlohmann::json;

namespace {
// Sample data names the service's own address as "{base}".
// A hero slide of a sample title: its Persian title, poster, backdrop (none for
// the titles listed without one), rating, summary and genres.
json slideOf(const json& title, bool withBackdrop) {
    const std::string fa = title.value("title_fa", "");
    return json{{"id", title.value("id", json(0))},
                {"title", fa.empty() ? title.value("title", "") : fa},
                {"image", title.value("poster", "")},
                {"backdrop", withBackdrop ? title.value("backdrop", "") : ""},
                {"rating", title.value("imdb_rating", json(""))},
                {"desc", title.value("summary", "")},
                {"genres", title.value("genres", json::array())}};
}

bool listed(const json& list, long long id) {
    for (const json& v : list)
        if (catalogue::number(v) == id) return true;
    return false;
}

// The titles of one media type, newest release first (the higher id first within a year).
json newestOfType(FakeService& fs, const std::string& type) {
    std::vector<json> of;
    for (const json& t : catalogue::titles(fs))
        if (t.value("type", "") == type) of.push_back(t);
    std::stable_sort(of.begin(), of.end(), [](const json& a, const json& b) {
        const long long ya = catalogue::number(a.value("release_year", json()));
        const long long yb = catalogue::number(b.value("release_year", json()));
        if (ya != yb) return ya > yb;
        return catalogue::number(a.value("id", json())) > catalogue::number(b.value("id", json()));
    });
    json cards = json::array();
    for (const json& t : of) cards.push_back(catalogue::cardOf(t));
    return cards;
}
}  // namespace

// The home feed (slides, the newest titles per type, the weekly top), the
// categories of each media type and the filter panel's lists.
void registerHomeRoutes(FakeService& fs) {
    // Without `type` the featured slides, with it the newest titles of that type.
    fs.get("/api/v2/api_movies.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string type = req.get_param_value("type");
        if (!type.empty()) {
            if (type != "movie" && type != "series" && type != "anime") {
                res.set_content(FakeService::failure("نوع نامعتبر است"), "application/json");
                return;
            }
            res.set_content(FakeService::envelope(newestOfType(fs, type)), "application/json");
            return;
        }
        const json feed = fs.data("home/feed");
        const json without = feed.value("slides_without_backdrop", json::array());
        json slides = json::array();
        for (const json& id : feed.value("slide_ids", json::array())) {
            const json title = catalogue::findTitle(fs, catalogue::number(id));
            if (title.is_object()) slides.push_back(slideOf(title, !listed(without, catalogue::number(id))));
        }
        res.set_content(FakeService::envelope(slides), "application/json");
    });

    fs.get("/api/v2/api_top_weekly.php", [&fs](const httplib::Request&, httplib::Response& res) {
        json cards = json::array();
        for (const json& id : fs.data("home/feed").value("top_weekly_ids", json::array())) {
            const json title = catalogue::findTitle(fs, catalogue::number(id));
            if (title.is_object()) cards.push_back(catalogue::cardOf(title));
        }
        res.set_content(FakeService::envelope(cards), "application/json");
    });

    fs.get("/api/v2/api_categories_data.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const json all = fs.data("home/categories");
        const std::string type = req.get_param_value("type");
        if (!all.contains(type)) {
            res.set_content(FakeService::failure("unknown type"), "application/json");
            return;
        }
        res.set_content(FakeService::envelope(withBase(all[type], fs.baseUrl())), "application/json");
    });

    fs.get("/api/v2/api_filter_data.php", [&fs](const httplib::Request&, httplib::Response& res) {
        res.set_content(FakeService::envelope(fs.data("listings/filter_data")), "application/json");
    });
}
