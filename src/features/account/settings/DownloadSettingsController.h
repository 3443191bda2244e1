/*
 * Declares the object that keeps one DownloadSettings value for the page, replaces it as a whole
 * on an edit and announces the new state with changed(). A view reads settings() and loading()
 * after each signal and calls the slots-like methods for input.
 */
#pragma once

#include "features/downloads/manager/DownloadSettings.h"

#include <functional>
#include <QObject>

namespace player {
class ExternalDownloaderService;
}  // namespace player

namespace account {

class SettingsService;

// State and operations of the download settings page.
class DownloadSettingsController : public QObject {
    Q_OBJECT
public:
    // Hands new values to the running download manager: concurrency, segments
    // per download, speed limit in bytes per second.
    using ApplySettings = std::function<void(int maxConcurrent, int segments, qint64 bytesPerSecond)>;
    using MessageSink = std::function<void(const QString&)>;

    // Both pointers are dereferenced in the constructor, so they must be set despite their null
    // defaults. An empty `apply` is allowed and skipped on save.
    struct Dependencies {
        SettingsService* settings = nullptr;
        const player::ExternalDownloaderService* downloaders = nullptr;
        ApplySettings apply;
    };

    DownloadSettingsController(const Dependencies& deps, MessageSink onMessage, QObject* parent = nullptr);

    const downloads::DownloadSettings& settings() const { return settings_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    const player::ExternalDownloaderService& downloaders() const { return downloaders_; }

    void reloadDownloadSettings();
    void setDownloader(const QString& label);
    void onConcurrentSliderChanged(double x);
    void onThreadsSliderChanged(double x);
    void onSpeedSliderChanged(double x);
    void pickDownloadFolder();
    void resetDownloadSettings();
    void saveDownloadSettings();

Q_SIGNALS:
    void changed();

private:
    // The shared path of the edits: store, then emit changed().
    void setSettings(const downloads::DownloadSettings& s);

    // Both services are only referenced, so they must outlive this object.
    SettingsService& service_;
    const player::ExternalDownloaderService& downloaders_;
    ApplySettings apply_;
    MessageSink onMessage_;
    downloads::DownloadSettings settings_ = downloads::DownloadSettings::defaults();
    // True from construction until the first load delivers its settings.
    bool loading_ = true;
};

}  // namespace account
