#pragma once

#include "features/player/builtin/PlayerArgs.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/MediaEngine.h"
#include "features/player/service/PlaybackPrefs.h"
#include "features/player/service/PrerollAd.h"

#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace player {

class PlayerService;
class WatchHistoryStore;
class ScreenBrightness;
class WindowFullscreen;

// The icons the on-screen badge shows.
enum class PlayerIcon {
    volumeUp,
    volumeOff,
    fastForward,
    fastRewind,
    timer,
    speed,
    sync,
    subtitles,
    subtitlesOff,
    fullscreen,
    fullscreenExit,
    brightness,
    replay10,
    forward10,
};

// Subtitle positions the settings offer.
enum class SubtitleAlignment { topCenter, bottomCenter };

// What the controller works with; the player's page registration gives the real ones.
struct PlayerDependencies {
    std::function<std::unique_ptr<MediaEngine>()> createEngine;
    const PlayerService* service = nullptr;
    const WatchHistoryStore* history = nullptr;
    ScreenBrightness* brightness = nullptr;
    WindowFullscreen* fullscreen = nullptr;
    PlayerTimings timings = playerTimings();
};

// The state and logic of the internal player: owns the media engine, mirrors
// its streams, runs the pre-roll count-down, applies and saves the playback
// preferences and holds every flag the player screen draws. Emits changed()
// on every change; records the watch history when disposed.
class PlayerController : public QObject {
    Q_OBJECT
public:
    static constexpr double kRates[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    static constexpr double kSubtitleDelayLimit = 30.0;
    static constexpr qint64 kMinHistorySeconds = 3;  // more than 2 whole seconds

    PlayerController(PlayerArgs args, PlayerDependencies deps, QObject* parent = nullptr);
    ~PlayerController() override;

    // Life cycle.
    QFuture<void> initPlayer();
    QFuture<void> applyPlaybackPrefs();
    QFuture<void> loadPrerollAd();
    void onDurationChanged(qint64 durationUs);
    void dispose();
    bool isDisposed() const { return disposed_; }

    // Playback.
    QFuture<void> startPlayback();
    void togglePlayPause();
    void seekRelative(double seconds);
    void seekStep(int seconds);
    void seekTo(qint64 positionUs);
    void seekToFraction(double fraction);
    void setVolume(double value);
    void stepVolume(double step);
    void toggleMute();
    void toggleMuteWithOsd();
    QFuture<void> setPlaybackRate(double rate);
    void stepPlaybackRate(int direction);
    void resetPlaybackRate();

    // Subtitles and tracks.
    QFuture<void> setSubtitleDelay(double seconds);
    QFuture<void> adjustSubtitleDelay(double step);
    QFuture<void> resetSubtitleDelay();
    void showSubtitleDelayOsd();
    void selectSubtitleTrack(const MediaTrack& track);
    void selectAudioTrack(const MediaTrack& track);
    void toggleSubtitles();
    QFuture<void> setSubtitlePosition(SubtitleAlignment alignment);
    QFuture<void> setSubtitleSize(double size);
    QFuture<void> setSubtitleColor(quint32 color);
    QFuture<void> setSubtitleBackground(quint32 color);

    // Overlay flags.
    void revealControls();
    void restartHideTimer();
    void setLocked(bool locked);
    void toggleLock();
    void openSettingsPanel();
    void closeSettingsPanel();
    void toggleSettingsPanel();
    void toggleShortcutHelp();
    void hideShortcutHelp();
    void showOsd(const QString& text, PlayerIcon icon);
    void scheduleOsdHide();

    // Full screen and brightness.
    QFuture<void> setPlayerFullscreen(bool enter);
    QFuture<void> toggleFullscreen();
    QFuture<void> readScreenBrightness();
    void setBrightness(double value);  // the vertical drag

    // History.
    QFuture<void> saveWatchHistoryEntry();

    static QString formatPlaybackTime(qint64 durationUs);
    static QString formatRate(double rate);  // at least one fractional digit: "0.5", "1.0", "0.75"

    // Fields.
    const PlayerArgs& args() const { return args_; }
    const QString& url() const { return args_.url; }
    const QString& title() const { return args_.title; }
    MediaEngine* player() const { return player_.get(); }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    bool showingAd() const { return showingAd_; }
    const std::optional<PrerollAd>& preRollAd() const { return preRollAd_; }
    int adSecondsLeft() const { return adSecondsLeft_; }
    bool controlsVisible() const { return controlsVisible_; }
    bool isLocked() const { return isLocked_; }
    bool isPlaying() const { return isPlaying_; }
    bool isBuffering() const { return player_ && player_->isBuffering(); }
    bool isReady() const { return isReady_; }
    // The media failed to load (the engine gave up, or no first frame came in
    // time): the screen offers the way back instead of the waiting layer.
    bool loadFailed() const { return loadFailed_; }
    bool settingsPanelOpen() const { return settingsPanelOpen_; }
    bool isFullscreen() const { return isFullscreen_; }
    bool shortcutHelpVisible() const { return shortcutHelpVisible_; }
    qint64 position() const { return position_; }
    qint64 duration() const { return duration_; }
    double volume() const { return volume_; }
    double subtitleDelaySeconds() const { return subtitleDelaySeconds_; }
    const PlaybackPrefs& playbackPrefs() const { return playbackPrefs_; }
    double brightness() const { return brightness_; }
    bool osdVisible() const { return osdVisible_; }
    const QString& osdText() const { return osdText_; }
    PlayerIcon osdIcon() const { return osdIcon_; }
    bool hideTimerActive() const { return hideTimer_.isActive(); }

    // The badge's hide timer, for tests that step it.
    QTimer& osdHideTimer() { return osdTimer_; }

    // Gesture state, changed by the screen's gestures.
    double dragLastY = 0;
    bool dragAdjustsBrightness = false;
    bool verticalDragging = false;
    bool seekDragging = false;
    double seekDragOffset = 0;
    qint64 seekDragBase = 0;
    void setControlsVisible(bool visible) { controlsVisible_ = visible; }
    void setSettingsPanelOpenFlag(bool open) { settingsPanelOpen_ = open; }
    void setOsd(const QString& text, PlayerIcon icon, bool visible);
    // A drag that starts keeps the badge up until it ends: an earlier gesture's hide is dropped.
    void holdOsdForDrag() { osdTimer_.stop(); }
    void notify() {
        if (!disposed_) Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    void subscribe();
    void onAdTick();
    void failLoading(const QString& why);
    void playerLog(const QString& line) const;

    PlayerArgs args_;
    PlayerDependencies deps_;
    std::unique_ptr<MediaEngine> player_;
    QList<QMetaObject::Connection> subscriptions_;
    bool loading_ = true;
    bool showingAd_ = false;
    std::optional<PrerollAd> preRollAd_;
    int adSecondsLeft_ = 0;
    QTimer adTimer_;
    bool controlsVisible_ = false;
    bool isLocked_ = false;
    bool isPlaying_ = false;
    bool isReady_ = false;
    bool settingsPanelOpen_ = false;
    bool isFullscreen_ = false;
    bool shortcutHelpVisible_ = false;
    qint64 position_ = 0;
    qint64 duration_ = 0;
    double volume_ = 100.0;
    double subtitleDelaySeconds_ = 0.0;
    PlaybackPrefs playbackPrefs_;
    QTimer hideTimer_;
    double brightness_ = 1.0;
    bool osdVisible_ = false;
    QString osdText_;
    PlayerIcon osdIcon_ = PlayerIcon::volumeUp;
    QTimer osdTimer_;
    QTimer firstFrameTimer_;
    bool loadFailed_ = false;
    bool disposed_ = false;
    bool playbackStarted_ = false;
};

}  // namespace player
