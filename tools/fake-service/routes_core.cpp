#include "FakeService.h"

#include <httplib.h>

using nlohmann::json;

// Remote configuration, the user profile and the update check.
void registerCoreRoutes(FakeService& fs) {
    fs.get("/app_config.json", [&fs](const httplib::Request&, httplib::Response& res) {
        // Points both addresses at this service unless the sample data names others.
        json cfg = fs.data("app_config");
        if (!cfg.contains("api_url")) cfg["api_url"] = fs.baseUrl();
        if (!cfg.contains("dl_url")) cfg["dl_url"] = fs.baseUrl();
        res.set_content(cfg.dump(), "application/json");
    });

    fs.get("/api/v2/api_user_profile.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization").empty()) {
            res.set_content(FakeService::failure("unauthorized"), "application/json");
            return;
        }
        res.set_content(FakeService::envelope(fs.data("user_profile")), "application/json");
    });

    fs.get("/api/v2/api_check_update.php", [&fs](const httplib::Request&, httplib::Response& res) {
        json update = fs.data("update");
        if (update.is_object() && update.value("available", false)) {
            res.set_content(FakeService::envelope(update), "application/json");
        } else {
            res.set_content(json{{"status", "success"}, {"data", {{"update_available", false}}}}.dump(),
                            "application/json");
        }
    });
}
