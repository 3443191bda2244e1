/*
 * Answers the account side of the service: login by code, profile details and pictures, plans and
 * discounts, tickets, notifications and the assistant. A handler typically takes the group's one
 * lock, finds the user by bearer token or checks that a token is there, and answers from the
 * sample documents. Changes go into a separate state document that is laid over the samples, which
 * stay as loaded. A login answers the token that later requests carry, and an upload answers the
 * address that the picture route at the end serves.
 */
#include "AccountRoutes.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <mutex>

using nlohmann::json;

// The account group: the chat-bot login, the profile per token and the
// edit-profile actions. Sample users live in data/account/users.json; what a
// run changes (saved details, uploaded pictures, fast-login checks) is kept in
// the service's "account/state" document, so every service starts afresh.
namespace {

// One lock guards the state and the references into it that the helpers below hand out, so a
// handler keeps it until it returns. The helpers do not take it themselves: it is not recursive,
// and their callers already hold it.
std::mutex& accountMutex() {
    static std::mutex m;
    return m;
}

const char* const kNeedLogin = "ابتدا وارد حساب کاربری شوید";

// Gives an empty string for a missing header or another scheme. The prefix must match exactly,
// capital and space included; its 7 characters are cut off.
std::string bearerToken(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) != 0) return {};
    return auth.substr(7);
}

// Lets sample values be compared with form text whichever way they are written: the number 42 and
// the string "42" both give "42", and null gives an empty string.
std::string text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

const json& users(FakeService& fs) {
    // Static, because the function returns a reference that must outlive the call.
    static const json empty = json::array();
    const json& u = fs.data("account/users");
    return u.is_array() ? u : empty;
}

json& state(FakeService& fs) {
    json& s = fs.data("account/state");
    if (!s.is_object()) s = json::object();
    // The shape is restored on each call, so callers can index these four keys without a check.
    // Other keys, such as "fast_manual_only" and the "added_" lists, are not made here and must be
    // read with a default.
    for (const char* key : {"details", "fast_checks", "fast_approved", "avatars"})
        if (!s.contains(key) || !s[key].is_object()) s[key] = json::object();
    return s;
}

const json* userByToken(FakeService& fs, const std::string& token) {
    // A user without a token reads as an empty string below, so an empty token would match that
    // user if it were let through.
    if (token.empty()) return nullptr;
    for (const auto& u : users(fs))
        if (text(u.value("token", json())) == token) return &u;
    return nullptr;
}

// A Telegram id as a user types it: "@name", "name" or the numeric id.
const json* userByTelegramId(FakeService& fs, std::string id) {
    // "@sara_m" and "sara_m" become the same name; only one leading "@" is dropped.
    if (!id.empty() && id[0] == '@') id.erase(0, 1);
    for (const auto& u : users(fs))
        if (text(u.value("username", json())) == id || text(u.value("telegram_id", json())) == id) return &u;
    return nullptr;
}

// The length and the digits alone tell the two kinds of code apart: 13 digits take the fast-login
// path, while 12 digits, or 13 characters with a letter among them, are looked up as a user's
// fixed code.
bool isFastLoginCode(const std::string& code) {
    return code.size() == 13 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Details saved in this run replace the sample's as a whole and are not merged with them, so
// whoever saves must store the full object. The result is a copy; changing it does nothing until
// it is written back under the token.
json detailsOf(FakeService& fs, const json& user) {
    const std::string token = text(user.at("token"));
    json& s = state(fs);
    if (s["details"].contains(token)) return s["details"][token];
    return user.value("details", json::object());
}

void reply(httplib::Response& res, const json& body) { res.set_content(body.dump(), "application/json"); }

}  // namespace

// Takes the account lock itself, so it must not be called by code that already holds it. The
// profile is returned as a copy, usable after the lock is released. An unknown token and a user
// without a profile both give an empty result.
std::optional<json> accountProfileForToken(FakeService& fs, const std::string& token) {
    std::lock_guard lock(accountMutex());
    const json* user = userByToken(fs, token);
    if (!user || !user->contains("profile")) return std::nullopt;
    return user->at("profile");
}

// The handlers keep a reference to the service and run long after this function returns, so the
// service must outlive them.
void registerAccountRoutes(FakeService& fs) {
    // A known user name (with or without "@") or numeric id gets a code from the bot.
    fs.post("/api/v2/api_request_code.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const std::string id = formValue(req, "username");
        // The failure helper gives finished JSON text; it is parsed because reply() takes a
        // document and writes it out again.
        if (id.empty()) return reply(res, json::parse(FakeService::failure("آیدی تلگرام ارسال نشده است.")));
        if (!userByTelegramId(fs, id))
            return reply(res,
                         json{{"status", "error"},
                              {"message", "کاربری با این آیدی پیدا نشد. ابتدا ربات را در تلگرام استارت کنید."}});
        reply(res, json{{"status", "success"}, {"message", "کد ورود به تلگرام شما ارسال شد."}});
    });

    // The user's fixed code answers its token; a 13-digit fast-login code is
    // approved on its second check, or at once after the test route approved it.
    fs.post("/api/v2/api_login_check.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const std::string code = formValue(req, "code");
        if (isFastLoginCode(code)) {
            json& s = state(fs);
            // Counted before the decision and kept per code: the first check makes 1 and stays
            // pending, the second makes 2 and may be approved.
            const int checks = s["fast_checks"].value(code, 0) + 1;
            s["fast_checks"][code] = checks;
            std::string username;
            // A recorded approval comes before the count, and holds in manual mode too. If it
            // names no known user, the code stays pending however often it is checked.
            if (s["fast_approved"].contains(code))
                username = text(s["fast_approved"][code]);
            else if (checks >= 2 && !s.value("fast_manual_only", false))
                username = "sara_m";
            if (const json* user = username.empty() ? nullptr : userByTelegramId(fs, username))
                return reply(res, json{{"status", "success"}, {"token", user->at("token")}});
            return reply(res, json{{"status", "pending"}, {"message", "هنوز در ربات تایید نشده است."}});
        }
        // A fixed code is not used up: nothing is written here, so it gives the same token again.
        // The first user in sample order with that code wins.
        for (const auto& u : users(fs))
            if (!code.empty() && text(u.value("login_code", json())) == code)
                return reply(res, json{{"status", "success"}, {"token", u.at("token")}});
        reply(res, json{{"status", "error"}, {"message", "کد نامعتبر است."}});
    });

    // Tests: approve a fast-login code for a user (form fields code, username),
    // or make every code wait for such an approval (form field manual_only=1).
    fs.post("/test/account/fast_login", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        json& s = state(fs);
        // Stays on for the rest of the run, as no route in this group clears it. Codes with a
        // recorded approval still pass.
        if (formValue(req, "manual_only") == "1") s["fast_manual_only"] = true;
        const std::string code = formValue(req, "code");
        // The approval may be recorded before the client's first check of the code. The user name
        // is not looked up until that check.
        if (!code.empty()) s["fast_approved"][code] = formValue(req, "username");
        reply(res, json{{"status", "success"}});
    });

    fs.get("/api/v2/api_edit_profile.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const json* user = userByToken(fs, bearerToken(req));
        if (!user) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
        // Reading takes its action from the query, and "get" is the only one accepted.
        if (req.get_param_value("action") != "get")
            return reply(res, json::parse(FakeService::failure("عملیات نامعتبر")));
        res.set_content(FakeService::envelope(detailsOf(fs, *user)), "application/json");
    });

    fs.post("/api/v2/api_edit_profile.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const json* user = userByToken(fs, bearerToken(req));
        if (!user) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
        const std::string token = text(user->at("token"));
        // Looked for among the parameters only, not in the parts of a multipart body as formValue
        // does, so a picture upload names its action in the query.
        const std::string action = req.has_param("action") ? req.get_param_value("action") : std::string();
        json& s = state(fs);
        if (action == "update") {
            // Starting from the present details keeps the fields the form does not carry, such as
            // the picture's address.
            json details = detailsOf(fs, *user);
            // A field missing from the form is stored as an empty string, so a request with only
            // the phone clears the other four.
            for (const char* key : {"first_name", "last_name", "phone", "email", "gender"})
                details[key] = formValue(req, key);
            s["details"][token] = details;
            return reply(res, json{{"status", "success"}, {"message", "اطلاعات ذخیره شد."}});
        }
        if (action == "upload_avatar") {
            // A part without a file name does not count as a file.
            if (!req.has_file("image") || req.get_file_value("image").filename.empty())
                return reply(res, json{{"status", "error"}, {"message", "فایلی ارسال نشده است."}});
            const auto& part = req.get_file_value("image");
            // "me.photo.PNG" gives "PNG", put in lower case below. Without a dot the search result
            // wraps round to 0 and the whole name is taken, so the next line sets an extension
            // that is refused; otherwise a file named just "png" would pass.
            std::string ext = part.filename.substr(part.filename.find_last_of('.') + 1);
            if (part.filename.find('.') == std::string::npos) ext = "bin";
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext != "png" && ext != "jpg" && ext != "jpeg" && ext != "webp")
                return reply(res, json{{"status", "error"}, {"message", "Upload failed: فرمت فایل مجاز نیست."}});
            // Built from the user's id and the checked extension, not from the name the client
            // sent, so it fits the pattern of the picture route. Id 12 with "png" gives "u12.png";
            // a later png replaces it, while a jpg is stored beside it.
            const std::string name =
                "u" + std::to_string(user->value("profile", json::object()).value("id", 0)) + "." + ext;
            // Kept as a binary value because picture bytes are not valid UTF-8 text, which a JSON
            // string needs when it is written out. The picture route reads them back as binary.
            s["avatars"][name] = {
                {"type", part.content_type},
                {"bytes", json::binary(std::vector<std::uint8_t>(part.content.begin(), part.content.end()))}};
            // The address is saved with the other details, so a later "update" carries it along
            // and reading the profile details shows it.
            json details = detailsOf(fs, *user);
            details["avatar_url"] = fs.url("/media/avatars/" + name);
            s["details"][token] = details;
            return reply(res, json{{"status", "success"}, {"url", details["avatar_url"]}});
        }
        reply(res, json::parse(FakeService::failure("عملیات نامعتبر")));
    });

    // Needs no token, unlike the purchase itself.
    fs.get("/api/v2/api_get_plans.php", [&fs](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        res.set_content(FakeService::envelope(fs.data("account/plans")), "application/json");
    });

    // A code for every plan, one for the yearly plan only; anything else is refused.
    fs.post("/api/v2/api_check_discount.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const std::string code = formValue(req, "code");
        const std::string plan = formValue(req, "plan_key");
        const json& discounts = fs.data("account/discounts");
        if (discounts.is_array())
            for (const auto& d : discounts) {
                // Codes are compared exactly, capitals included. The first entry with the code
                // settles the answer, as both ways on from here return.
                if (text(d.value("code", json())) != code) continue;
                const json plans = d.value("plans", json::array());
                // An empty or absent list means the code holds for every plan; otherwise the
                // plan's key must be in it.
                if (!plans.empty() && std::find(plans.begin(), plans.end(), json(plan)) == plans.end())
                    return reply(res, json{{"status", "error"}, {"message", "این کد برای این طرح معتبر نیست."}});
                return reply(res, json{{"status", "success"}, {"percent", d.value("percent", 0)}});
            }
        reply(res, json{{"status", "error"}, {"message", "کد تخفیف نامعتبر است."}});
    });

    // A payment page on this service for the plan (and the accepted code).
    fs.post("/api/v2/api_buy_plan.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        // Only the presence of a token is checked; it need not belong to a sample user.
        if (bearerToken(req).empty()) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
        const std::string plan = formValue(req, "plan_key");
        const json& plans = fs.data("account/plans");
        bool known = false;
        if (plans.is_array())
            for (const auto& p : plans) known = known || text(p.value("key", json())) == plan;
        if (!known) return reply(res, json{{"status", "error"}, {"message", "طرح انتخاب شده وجود ندارد."}});
        // The number follows the count of requests recorded for this route, so it rises from
        // purchase to purchase: a count of 3 gives 7003. The result must stay all digits, or the
        // payment page's pattern would not match it.
        const std::string ref = std::to_string(7000 + fs.requestsTo("/api/v2/api_buy_plan.php").size());
        reply(res, json{{"status", "success"}, {"payment_url", fs.url("/pay/" + ref)}});
    });

    // Takes no lock, as it reads nothing shared. The pattern admits digits only, so the number can
    // go into the HTML without escaping. Any number gets a page, whether or not a purchase gave it
    // out.
    fs.get(R"(/pay/([0-9]+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(
            "<!doctype html><html lang=\"fa\" dir=\"rtl\"><meta charset=\"utf-8\"><title>پرداخت</title>"
            "<body style=\"font-family:sans-serif;background:#151515;color:#fff;text-align:center\">"
            "<h1>درگاه پرداخت آزمایشی</h1><p>شماره تراکنش " +
                req.matches[1].str() +
                "</p><p>این صفحه فقط برای آزمایش است و مبلغی کسر نمی‌شود.</p></body></html>",
            "text/html; charset=utf-8");
    });

    fs.get("/api/v2/api_notifications.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        // Every non-empty token gets the same sample list.
        if (bearerToken(req).empty()) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
        res.set_content(FakeService::envelope(fs.data("account/notifications")), "application/json");
    });

    // Tickets and movie requests: the sample lists, with what this run added in front.
    for (const std::string kind : {"tickets", "movie_requests"}) {
        const std::string path = "/api/v2/api_" + kind + ".php";
        // The kind is captured by value because the loop variable is gone by the time a request
        // arrives.
        fs.get(path, [&fs, kind](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(accountMutex());
            if (bearerToken(req).empty()) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
            // A copy, so adding the sample items below does not write them into the state. The
            // list is kept per kind and not per token: what one account adds, the others see too.
            json list = state(fs).value("added_" + kind, json::array());
            const json& sample = fs.data("account/" + kind);
            if (sample.is_array())
                for (const auto& item : sample) list.push_back(item);
            res.set_content(FakeService::envelope(list), "application/json");
        });
        fs.post(path, [&fs, kind](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(accountMutex());
            if (bearerToken(req).empty()) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
            // The two forms name their fields differently, but both are stored with a title and a
            // description. Status 0 and a null reply are set on each new item; only tickets carry
            // a date, which is fixed so that answers do not depend on the day of the run.
            json item = kind == "tickets" ? json{{"title", formValue(req, "subject")},
                                                 {"description", formValue(req, "message")},
                                                 {"date", "1405/09/25"},
                                                 {"status", 0},
                                                 {"admin_reply", nullptr}}
                                          : json{{"title", formValue(req, "title")},
                                                 {"description", formValue(req, "description")},
                                                 {"status", 0},
                                                 {"admin_reply", nullptr}};
            json& s = state(fs);
            json added = s.value("added_" + kind, json::array());
            // Newest first: after A and then B are sent, the list reads B, A and then the sample
            // items.
            added.insert(added.begin(), item);
            s["added_" + kind] = added;
            reply(res, json{{"status", "success"}, {"message", "ثبت شد."}});
        });
    }

    // The assistant answers by keyword; a free account is refused with vip_required.
    fs.post("/api/v2/api_ai_chat.php", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const json* user = userByToken(fs, bearerToken(req));
        if (bearerToken(req).empty()) return reply(res, json::parse(FakeService::failure(kNeedLogin)));
        // A sample user whose profile or account type is absent counts as not VIP and is refused.
        if (user && user->value("profile", json::object()).value("account_type", "") != "vip")
            return reply(res, json{{"status", "error"}, {"message", "vip_required"}});
        const std::string message = formValue(req, "message");
        // Finds the word anywhere in the message, even inside a longer word. The tests run in
        // order and the first hit decides, so a message holding both the error word and a genre
        // word gets the error.
        auto has = [&message](const char* word) { return message.find(word) != std::string::npos; };
        std::string answer;
        if (has("خطا"))
            return reply(res,
                         json{{"status", "error"}, {"message", "AI error: سرویس هوش مصنوعی: موقتاً در دسترس نیست"}});
        // One branch below answers success with no "reply" field at all, and this one carries
        // tags, a link and line breaks, so a client meets both shapes.
        if (has("کمدی"))
            answer =
                "پیشنهاد من:\n۱. <b>دفتر</b> (۹ فصل)\n۲. <i>بروکلین ۹۹</i>\n<a href=\"http://example.com\">لینک</a> را باز نکن!";
        else if (has("انیمه"))
            answer = "اگر «شهر اشباح» را دوست داشتی، «قلعه متحرک هاول» و «همسایه من توتورو» را ببین.";
        else if (has("علمی"))
            answer =
                "«میان‌ستاره‌ای»، «۲۰۰۱: ادیسه فضایی» و «مریخی» از بهترین‌ها هستند.";
        else if (has("خالی"))
            return reply(res, json{{"status", "success"}});
        else
            answer =
                "بر اساس سلیقه شما «آخرین ایستگاه» را پیشنهاد می‌کنم؛ یک درام معمایی با امتیاز ۸٫۱.";
        reply(res, json{{"status", "success"}, {"reply", answer}});
    });

    // Pictures uploaded during this run, by the name the upload answered.
    fs.get(R"(/media/avatars/([a-z0-9]+\.[a-z]+))", [&fs](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(accountMutex());
        const json& avatars = state(fs)["avatars"];
        const std::string name = req.matches[1].str();
        // Pictures live in the run's state only, so an address from an earlier run gives 404.
        if (!avatars.contains(name)) {
            res.status = 404;
            return;
        }
        const auto& bytes = avatars[name]["bytes"].get_binary();
        std::string content(bytes.begin(), bytes.end());
        // A new upload may keep the name: the tag follows the bytes, so a client asking
        // with the tag it holds learns whether the picture changed.
        const std::string tag = "\"" + std::to_string(std::hash<std::string>{}(content)) + "\"";
        // Set before the comparison so that the 304 answer carries the tag as well.
        res.set_header("ETag", tag);
        // The header must equal the one current tag, quotes included; a list of tags or "*" gets
        // the full picture.
        if (req.get_header_value("If-None-Match") == tag) {
            res.status = 304;
            return;
        }
        // The content type is the one the client declared at upload, not one worked out from the
        // bytes or the extension.
        res.set_content(content, text(avatars[name]["type"]));
    });
}
