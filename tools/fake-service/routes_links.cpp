/*
 * Registers handlers that resolve download links and that read and store notification switches.
 * Both need a bearer token, of which only the presence is tested, and those refusals are sent as
 * failure bodies without setting an error status. A download request goes from link id to
 * catalogue entry, then past the configured failure lists, which decide between an error page and
 * a media address. The switches live in shared service data, so both of their handlers hold one
 * mutex while touching it.
 */
#include "FakeService.h"

#include <httplib.h>

#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

using nlohmann::json;

// api_download resolves a link id of the sample catalogue to a file address:
// every link to the generated sample video under its quality's name
// (/media/video/sample_1080p.mkv), so that whatever a newcomer presses plays.
// The failures data/links/links.json names on purpose: an expired link resolves
// to an address that answers 410, a server-error link's resolution answers 500.
// api_notif_settings keeps the notification switches per token.

namespace {

// Returns what follows the prefix, so "Bearer abc" gives "abc". A missing header, another scheme
// or a differently cased prefix gives an empty string, which the handlers treat as not signed in.
std::string bearer(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    return auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : std::string();
}

// Accepts ids written as numbers or as strings: 12, 12.0 and "12" all give 12. Null, unparsable
// text and other types give 0, so 0 stands for no usable id.
long long looseId(const json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number()) return static_cast<long long>(v.get<double>());
    if (v.is_string()) {
        try {
            return std::stoll(v.get<std::string>());
        } catch (...) {}
    }
    return 0;
}

// The link of the sample catalogue with that id, or null.
json findLink(FakeService& fs, long long id) {
    const json titles = fs.data("catalogue/titles").value("items", json::array());
    for (const auto& t : titles) {
        if (!t.is_object()) continue;
        const auto it = t.find("downloads");
        if (it == t.end() || !it->is_array()) continue;
        for (const auto& l : *it)
            if (l.is_object() && looseId(l.value("id", json())) == id) return l;
    }
    return nullptr;
}

bool listed(const json& cfg, const char* key, long long id) {
    for (const auto& p : cfg.value(key, json::array()))
        if (looseId(p) == id) return true;
    return false;
}

// The file name part of a quality: "1080p" stays, "4K" gives "4k", "" gives nothing.
std::string qualityPart(const json& link) {
    const json q = link.value("quality", json());
    std::string out;
    if (q.is_string())
        for (unsigned char c : q.get<std::string>())
            if (std::isalnum(c)) out += char(std::tolower(c));
    // The underscore is added only when something is left: "1080p" leads to sample_1080p.mkv, a
    // link without a quality to sample.mkv.
    return out.empty() ? std::string() : "_" + out;
}

// Guards the per-token switches kept in the service's own data.
std::mutex& notificationMutex() {
    static std::mutex m;
    return m;
}

const char* const kSwitches[] = {"notif_ticket", "notif_request", "notif_watchlist", "notif_news"};

}  // namespace

void registerLinkRoutes(FakeService& fs) {
    fs.get("/api/v2/api_download.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        if (bearer(req).empty()) {
            res.set_content(FakeService::failure("برای دریافت لینک ابتدا وارد حساب کاربری شوید"), "application/json");
            return;
        }
        long long id = 0;
        try {
            id = std::stoll(req.get_param_value("link_id"));
        } catch (...) {}
        // A link_id that does not parse leaves id at 0. Zero must not reach findLink, because
        // looseId also gives 0 for a link without a readable id and the two would match.
        const json link = id > 0 ? findLink(fs, id) : json();
        if (link.is_null()) {
            res.set_content(FakeService::failure("لینک مورد نظر یافت نشد"), "application/json");
            return;
        }
        const json cfg = fs.data("links/links");
        // Tested before the expired list, so an id named in both gets the 500 answer.
        if (listed(cfg, "server_error_link_ids", id)) {
            res.status = 500;
            res.set_content("<html><body>500 Internal Server Error</body></html>", "text/html");
            return;
        }
        const std::string name = listed(cfg, "expired_link_ids", id) ? "expired" : "sample";
        const std::string address = fs.url("/media/video/" + name + qualityPart(link) + ".mkv");
        res.set_content(json{{"status", "success"}, {"download_url", address}}.dump(), "application/json");
    });

    fs.get("/api/v2/api_notif_settings.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearer(req);
        if (token.empty() || req.get_param_value("action") != "get") {
            res.set_content(FakeService::failure("ابتدا وارد حساب کاربری شوید"), "application/json");
            return;
        }
        const json defaults = fs.data("links/links").value("notification_defaults", json::object());
        // Held until the body is built, because perToken refers into the shared data that an
        // update may change.
        std::lock_guard lock(notificationMutex());
        json& perToken = fs.data("state/notif_settings");
        // The first read stores the defaults under the token, so later changes to the defaults do
        // not reach it.
        if (!perToken.contains(token)) perToken[token] = defaults;
        res.set_content(FakeService::envelope(perToken[token]), "application/json");
    });

    fs.post("/api/v2/api_notif_settings.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string token = bearer(req);
        if (token.empty() || req.get_param_value("action") != "update") {
            res.set_content(FakeService::failure("ابتدا وارد حساب کاربری شوید"), "application/json");
            return;
        }
        json settings = json::object();
        for (const char* key : kSwitches) {
            std::string value;
            if (req.is_multipart_form_data() && req.has_file(key))
                value = req.get_file_value(key).content;
            else if (req.has_param(key))
                value = req.get_param_value(key);
            // A switch that was not sent leaves value empty and fails here, so an update must
            // carry every key of kSwitches. Storing happens only after the loop, so a rejected
            // update changes nothing.
            if (value != "0" && value != "1") {
                res.set_content(FakeService::failure("مقادیر نامعتبر است"), "application/json");
                return;
            }
            settings[key] = value;
        }
        std::lock_guard lock(notificationMutex());
        fs.data("state/notif_settings")[token] = settings;
        res.set_content(json{{"status", "success"}, {"message", "تنظیمات ذخیره شد"}}.dump(), "application/json");
    });
}
