#pragma once

#include "features/account/settings/NotificationSettings.h"
#include "features/downloads/manager/DownloadSettings.h"
#include "features/player/service/PlayerSetting.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QString>

namespace account {

// The download and player preferences in the preference store, and the chat
// bot's notification switches on the server (through the endpoint class it is
// given). Preference writes that fail end the returned future with an exception.
class SettingsService {
public:
    // Shows a folder picker opened in `startFolder`; the future ends with the
    // chosen folder, or none when cancelled.
    using FolderPicker = std::function<QFuture<std::optional<QString>>(const QString& startFolder)>;

    SettingsService();

    QFuture<downloads::DownloadSettings> loadDownloadSettings();
    QFuture<QString> ensureDefaultDownloadFolder();
    // Writes the five keys in order: downloader, path, concurrent, speed, threads.
    QFuture<void> saveDownloadSettingsPrefs(const downloads::DownloadSettings& settings);
    QFuture<void> saveDownloadFolder(const QString& path);
    QFuture<std::optional<QString>> showFolderDialog(const QString& startFolder = {});
    // The raw pref_downloader, the built-in label when absent.
    QString readPreferredDownloader() const;

    // The notification switches on the server; fails when no endpoint class was given.
    QFuture<NotificationSettings> fetchNotificationSettings() const;
    QFuture<void> saveNotificationSettings(const NotificationSettings& settings) const;
    // pref_player as stored, the built-in label when absent; callers normalise it.
    QFuture<player::PlayerSetting> loadPlayerSetting() const;
    QFuture<void> savePlayerSetting(const player::PlayerSetting& setting);

    void setFolderPicker(FolderPicker picker) { folderPicker_ = std::move(picker); }
    void setNotificationSettingsApi(const NotificationSettingsApi* api) { notificationApi_ = api; }

private:
    FolderPicker folderPicker_;
    const NotificationSettingsApi* notificationApi_ = nullptr;
};

}  // namespace account
