#pragma once

#include "services/download/manager/DownloadSettings.h"

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

// The download preferences and the chosen downloader in the preference store.
// Preference writes that fail end the returned future with an exception.
class SettingsService {
public:
    // Shows a folder picker opened in `startFolder`; the future ends with the
    // chosen folder, or none when cancelled.
    using FolderPicker = std::function<QFuture<std::optional<QString>>(const QString& startFolder)>;

    SettingsService();

    QFuture<DownloadSettings> loadDownloadSettings();
    QFuture<QString> ensureDefaultDownloadFolder();
    // Writes the five keys in order: downloader, path, concurrent, speed, threads.
    QFuture<void> saveDownloadSettingsPrefs(const DownloadSettings& settings);
    QFuture<void> saveDownloadFolder(const QString& path);
    QFuture<std::optional<QString>> showFolderDialog(const QString& startFolder = {});
    // The raw pref_downloader, the built-in label when absent.
    QString readPreferredDownloader() const;

    void setFolderPicker(FolderPicker picker) { folderPicker_ = std::move(picker); }

private:
    FolderPicker folderPicker_;

};
