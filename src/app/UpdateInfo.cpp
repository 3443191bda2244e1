/*
 * Turns the update answer's JSON into an UpdateInfo, with textOf reading one key at a time so that
 * an absent value leaves the member's default in place.
 */
#include "app/UpdateInfo.h"

#include <nlohmann/json.hpp>

namespace {

std::optional<QString> textOf(const nlohmann::json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    // Non-string values become their JSON text, so the number 12 gives "12" and true gives "true".
    return QString::fromStdString(it->dump());
}

}  // namespace

UpdateInfo UpdateInfo::fromJson(const nlohmann::json& body) {
    UpdateInfo info;
    if (auto v = textOf(body, "latest_version")) info.latestVersion = *v;
    if (auto v = textOf(body, "message")) info.message = *v;
    if (auto v = textOf(body, "download_url")) info.downloadUrl = *v;
    return info;
}
