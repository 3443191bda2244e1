#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QString>

// The update check's answer: the announced release.
struct UpdateInfo {
    QString latestVersion;
    QString message = QStringLiteral("بروزرسانی جدید در دسترس است.");
    QString downloadUrl;

    // Reads `latest_version`, `message` and `download_url` from the answer object
    // itself (they sit beside `status`). Missing or null keys keep their
    // defaults; any other value is turned into text.
    static UpdateInfo fromJson(const nlohmann::json& body);

    bool operator==(const UpdateInfo&) const = default;
};
