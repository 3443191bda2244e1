/*
 * Translates the notification switches between the server's JSON, the form sent back and the
 * struct used on the page. Reading and writing go to the same path and differ in the action
 * parameter. Both requests check the reply's envelope and turn a refusal into an exception, which
 * reaches the caller as a failed future.
 */
#include "features/account/settings/NotificationSettings.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace account {

namespace {
// Compares text with exactly "1"; a value with a different text counts as off.
bool isOn(const nlohmann::json& object, const char* key) {
    return jsonText(jsonMember(object, key)) == QLatin1String("1");
}
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

// The members default to on, but each one is overwritten here, so a switch the server does not
// report as "1" ends up off and not at its default.
NotificationSettings NotificationSettings::fromJson(const nlohmann::json& object) {
    NotificationSettings s;
    s.notif_ticket = isOn(object, "notif_ticket");
    s.notif_request = isOn(object, "notif_request");
    s.notif_watchlist = isOn(object, "notif_watchlist");
    s.notif_news = isOn(object, "notif_news");
    return s;
}

FormData NotificationSettings::toForm() const {
    FormData form;
    form.add(QStringLiteral("notif_ticket"), flag(notif_ticket));
    form.add(QStringLiteral("notif_request"), flag(notif_request));
    form.add(QStringLiteral("notif_watchlist"), flag(notif_watchlist));
    form.add(QStringLiteral("notif_news"), flag(notif_news));
    return form;
}

NotificationSettings NotificationSettings::withTicket(bool v) const {
    NotificationSettings s = *this;
    s.notif_ticket = v;
    return s;
}

NotificationSettings NotificationSettings::withRequest(bool v) const {
    NotificationSettings s = *this;
    s.notif_request = v;
    return s;
}

NotificationSettings NotificationSettings::withWatchlist(bool v) const {
    NotificationSettings s = *this;
    s.notif_watchlist = v;
    return s;
}

QFuture<NotificationSettings> NotificationSettingsApi::fetch() const {
    return apiGet(QString::fromLatin1(kPath), {{QStringLiteral("action"), QStringLiteral("get")}})
        .then([](const ApiResponse& r) {
            // The order matters: the body is dereferenced only after the envelope test has passed.
            // A success without `data` is refused too, so that missing switches are not read as
            // all off.
            if (!isSuccessEnvelope(r) || !r.body->contains("data"))
                throw ApiException(QStringLiteral("Failed to load notification settings"));
            return NotificationSettings::fromJson(r.body->at("data"));
        });
}

QFuture<void> NotificationSettingsApi::update(const NotificationSettings& settings) const {
    // The action travels in the URL, which leaves the form body to the four switches.
    return apiPost(QString::fromLatin1(kPath) + QStringLiteral("?action=update"), settings.toForm())
        .then([](const ApiResponse& r) {
            if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Failed to save notification settings"));
        });
}

}  // namespace account
