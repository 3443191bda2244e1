#include "FakeService.h"

#include <httplib.h>

using nlohmann::json;

namespace {
// Sample data names the service's own address as "{base}".
json withBase(json value, const std::string& base) {
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        const std::string token = "{base}";
        for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + base.size()))
            s.replace(at, token.size(), base);
        return s;
    }
    if (value.is_array() || value.is_object())
        for (auto& v : value) v = withBase(v, base);
    return value;
}
}  // namespace

// The categories of each media type and the filter panel's lists.
void registerHomeRoutes(FakeService& fs) {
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
