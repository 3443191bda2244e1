#include "AccountRoutes.h"
#include "FakeService.h"

#include <httplib.h>

using nlohmann::json;

namespace {
// The token the service treats as expired: answers carry code "token_expired".
const char* const kExpiredBearer = "Bearer expired-token";
}  // namespace

// Remote configuration, the user profile and the update check.
void registerCoreRoutes(FakeService& fs) {
    fs.get("/app_config.json", [&fs](const httplib::Request&, httplib::Response& res) {
        // Points both addresses at this service unless the sample data names others.
        json cfg = fs.data("app_config");
        if (!cfg.is_object()) cfg = json::object();
        if (!cfg.contains("api_url")) cfg["api_url"] = fs.baseUrl();
        if (!cfg.contains("dl_url")) cfg["dl_url"] = fs.baseUrl();
        res.set_content(cfg.dump(), "application/json");
    });

    fs.get("/api/v2/api_user_profile.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string auth = req.get_header_value("Authorization");
        if (auth == kExpiredBearer) {
            res.set_content(
                json{{"status", "error"}, {"code", "token_expired"}, {"message", "توکن منقضی شده است"}}.dump(),
                "application/json");
            return;
        }
        if (auth.rfind("Bearer ", 0) != 0 || auth.size() <= 7) {
            res.set_content(FakeService::failure("ابتدا وارد حساب کاربری شوید"), "application/json");
            return;
        }
        // A sample account's own profile; any other token sees the shared sample profile, and a
        // token beginning with "free" belongs to an account without a subscription.
        if (auto own = accountProfileForToken(fs, auth.substr(7)))
            return res.set_content(FakeService::envelope(*own), "application/json");
        json profile = fs.data("user_profile");
        if (auth.rfind("Bearer free", 0) == 0) {
            profile["account_type"] = "free";
            profile["days_left"] = 0;
        }
        res.set_content(FakeService::envelope(profile), "application/json");
    });

    // No newer release unless data/update.json says "available": true; its
    // latest_version, message and download_url then travel beside `status`.
    fs.get("/api/v2/api_check_update.php", [&fs](const httplib::Request&, httplib::Response& res) {
        const json update = fs.data("update");
        json body = {{"status", "success"}};
        if (update.is_object() && update.value("available", false)) {
            for (const char* key : {"latest_version", "message", "download_url"})
                if (update.contains(key)) body[key] = update[key];
        } else {
            body["latest_version"] = "";
            body["download_url"] = "";
        }
        res.set_content(body.dump(), "application/json");
    });
}
