/*
 * Runs one playback session between the page and the media engine. initPlayer creates the engine,
 * subscribes to its signals, then reads brightness, preferences and the advertisement in turn
 * before startPlayback opens the media. The first duration of at least one second marks the player
 * ready, which unlocks seeking and the controls; a timer or an engine error before that marks the
 * load as failed. Commands go to the engine and playback state comes back through its signals,
 * with notify telling the page to redraw. dispose ends the session once, and later continuations
 * test disposed_ before acting.
 */
#include "features/player/builtin/PlayerController.h"

#include "core/ApiException.h"
#include "core/Log.h"
#include "core/TextUtils.h"
#include "features/player/platform/ScreenBrightness.h"
#include "features/player/platform/WindowFullscreen.h"
#include "features/player/service/PlayerService.h"
#include "features/player/service/WatchHistoryStore.h"

#include <QDateTime>
#include <QPromise>

#include <algorithm>
#include <cmath>

namespace player {

namespace {

// An already finished future, so a continuation attached to it runs without waiting; methods with
// nothing to do return it to keep their callers' chains going.
QFuture<void> readyFuture() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// The engine settings applied before the media is opened, each on its own so
// that one refused setting skips no other. libmpv 0.35 has no "http-reconnect":
// its network layer's own option gives the reconnects.
const QList<QPair<QString, QString>>& engineSettings() {
    static const QList<QPair<QString, QString>> settings{
        {QStringLiteral("stream-lavf-o"), QStringLiteral("reconnect=1")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("50MiB")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("25MiB")},
    };
    return settings;
}

// Integer division drops the fraction: 1999999 µs is 1 second.
qint64 wholeSeconds(qint64 us) { return us / 1000000; }

}  // namespace

// Returns a reference to one shared object, so a change made through it is seen by later callers.
PlayerTimings& playerTimings() {
    static PlayerTimings timings;
    return timings;
}

// Only sets the timers up; none runs yet. The advertisement timer repeats and is stopped by
// onAdTick, while the other three are single shot and must be started again for each wait.
PlayerController::PlayerController(PlayerArgs args, PlayerDependencies deps, QObject* parent)
    : QObject(parent), args_(std::move(args)), deps_(std::move(deps)) {
    // Precise timers: the intervals are part of what the user sees (a count-down, a badge).
    for (QTimer* t : {&adTimer_, &hideTimer_, &osdTimer_}) t->setTimerType(Qt::PreciseTimer);
    adTimer_.setInterval(deps_.timings.adTickMs);
    connect(&adTimer_, &QTimer::timeout, this, &PlayerController::onAdTick);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(deps_.timings.controlsHideMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        if (!isPlaying_) return;  // paused: the controls stay until the next restart
        controlsVisible_ = false;
        notify();
    });
    osdTimer_.setSingleShot(true);
    osdTimer_.setInterval(deps_.timings.osdHideMs);
    connect(&osdTimer_, &QTimer::timeout, this, [this] {
        osdVisible_ = false;
        notify();
    });
    firstFrameTimer_.setSingleShot(true);
    firstFrameTimer_.setInterval(deps_.timings.firstFrameTimeoutMs);
    connect(&firstFrameTimer_, &QTimer::timeout, this, [this] {
        failLoading(QStringLiteral("no first frame within ") + QString::number(deps_.timings.firstFrameTimeoutMs) +
                    QStringLiteral(" ms"));
    });
}

// dispose returns at once if it has already run, so calling it earlier by hand is allowed.
PlayerController::~PlayerController() { dispose(); }

void PlayerController::playerLog(const QString& line) const { logLine(line); }

// ---- life cycle ----

QFuture<void> PlayerController::initPlayer() {
    // An existing engine makes a second call a no-op, so the signals are not connected twice.
    if (player_ || disposed_) return readyFuture();
    if (deps_.createEngine) player_ = deps_.createEngine();
    subscribe();
    // QPromise can only be moved, and several nested continuations must reach the same one, hence
    // the shared pointer. The future finishes when the advertisement is up, when playback has been
    // requested, or early when a step finds the controller disposed.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // Each step runs only while this controller lives and is not disposed: leaving
    // the player during its set-up never starts playback on a released engine.
    readScreenBrightness().then(this, [this, promise] {
        if (disposed_) return promise->finish();
        applyPlaybackPrefs().then(this, [this, promise] {
            if (disposed_) return promise->finish();
            loadPrerollAd().then(this, [promise] { promise->finish(); });
        });
    });
    return done;
}

// The connections are kept in subscriptions_ so that dispose can cut them before it releases the
// engine.
void PlayerController::subscribe() {
    if (!player_) return;
    MediaEngine* p = player_.get();
    subscriptions_ << connect(p, &MediaEngine::playingChanged, this, [this](bool v) {
        isPlaying_ = v;
        notify();
    });
    subscriptions_ << connect(p, &MediaEngine::bufferingChanged, this, [this](bool) { notify(); });
    subscriptions_ << connect(p, &MediaEngine::positionChanged, this, [this](qint64 v) {
        // The engine reports every frame; the page shows whole seconds, so it is rebuilt once a second.
        const bool shownSecondChanged = v / 1000000 != position_ / 1000000;
        // Stored on every report, even when no redraw follows, so relative seeks start from the
        // exact position. Going from 1999999 to 2000000 notifies; going from 2000000 to 2016000
        // does not.
        position_ = v;
        if (shownSecondChanged) notify();
    });
    subscriptions_ << connect(p, &MediaEngine::durationChanged, this, &PlayerController::onDurationChanged);
    subscriptions_ << connect(p, &MediaEngine::volumeChanged, this, [this](double v) {
        volume_ = v;
        notify();
    });
    subscriptions_ << connect(p, &MediaEngine::tracksChanged, this, [this] { notify(); });
    subscriptions_ << connect(p, &MediaEngine::trackSelectionChanged, this, [this] { notify(); });
    subscriptions_ << connect(p, &MediaEngine::rateChanged, this, [this](double) { notify(); });
    // Not one of the mirrored streams: logged, and before the first frame it ends
    // the wait, so that the user is not left on the waiting layer.
    subscriptions_ << connect(p, &MediaEngine::failed, this, [this](const QString& m) {
        playerLog(QStringLiteral("Player error: ") + m);
        failLoading(m);
    });
}

// Reached from the first-frame timer and from the engine's failed signal, and only the first of
// them counts. Once the player is ready an engine error is logged but does not change the load
// state. The failure is not final: onDurationChanged clears it if the media starts after all.
void PlayerController::failLoading(const QString& why) {
    if (disposed_ || isReady_ || loadFailed_) return;
    firstFrameTimer_.stop();
    loadFailed_ = true;
    playerLog(QStringLiteral("Player load failed: ") + why);
    notify();
}

// A failed load is logged and handled here, so the returned future still finishes normally and
// initPlayer goes on with the preferences it already has.
QFuture<void> PlayerController::applyPlaybackPrefs() {
    if (!deps_.service) return readyFuture();
    return deps_.service->loadPlaybackPrefs()
        .then(this,
              [this](const PlaybackPrefs& prefs) {
                  if (disposed_) return;
                  playbackPrefs_ = prefs;
                  if (player_) player_->setRate(prefs.playbackRate);
                  notify();
              })
        .onFailed(this, [this](const std::exception& e) {
            playerLog(QStringLiteral("Error loading playback preferences: ") + exceptionText(e));
        });
}

// Ends in one of two ways: the advertisement is shown and onAdTick starts playback later, or
// playback starts directly. A missing service, an empty answer and a failure all take the second
// way, so a problem with the advertisement does not hold back the video.
QFuture<void> PlayerController::loadPrerollAd() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // Captured by value in each continuation below, so they all share the one promise and finish
    // it through this lambda.
    auto playWithoutAd = [this, promise] {
        if (disposed_) return promise->finish();
        loading_ = false;
        notify();
        startPlayback().then(this, [promise] { promise->finish(); });
    };
    if (!deps_.service) {
        playWithoutAd();
        return done;
    }
    deps_.service->fetchPrerollAd()
        .then(this,
              [this, promise, playWithoutAd](const std::optional<PrerollAd>& ad) {
                  if (disposed_) return promise->finish();
                  if (!ad) return playWithoutAd();
                  // The advertisement, its flag and its count are set before notify, so the page
                  // does not redraw with only part of them.
                  preRollAd_ = ad;
                  showingAd_ = true;
                  adSecondsLeft_ = ad->durationSeconds;
                  loading_ = false;
                  notify();
                  adTimer_.start();
                  promise->finish();
              })
        .onFailed(this,
                  [this, playWithoutAd](const std::exception& e) {
                      playerLog(QStringLiteral("Error loading ad: ") + exceptionText(e));
                      playWithoutAd();
                  })
        .onFailed(this, [this, playWithoutAd] {
            playerLog(QStringLiteral("Error loading ad: unknown error"));
            playWithoutAd();
        });
    return done;
}

void PlayerController::onAdTick() {
    if (disposed_) return;
    // Ends at 1 rather than 0, so the count never shows zero: a duration of 3 shows 3, 2, 1 and
    // the third tick starts playback. A duration of zero or less ends on the first tick.
    if (adSecondsLeft_ <= 1) {
        adTimer_.stop();
        showingAd_ = false;
        notify();
        startPlayback();
        return;
    }
    --adSecondsLeft_;
    notify();
}

void PlayerController::onDurationChanged(qint64 durationUs) {
    duration_ = durationUs;
    const qint64 seconds = wholeSeconds(durationUs);
    // A duration below one second does not count as ready. isReady_ keeps this block to the first
    // usable duration; later changes only update duration_ and notify.
    if (seconds > 0 && !isReady_) {
        isReady_ = true;
        // A slow start that still comes in plays.
        firstFrameTimer_.stop();
        loadFailed_ = false;
        controlsVisible_ = true;
        // Must come after isReady_ and controlsVisible_ are set, because the timer starts only if
        // both are true.
        restartHideTimer();
        // The engine opened at the start position; one at or past the end plays from the beginning.
        if (args_.startPositionSeconds >= seconds && player_) player_->seek(0);
    }
    notify();
}

// The order matters: history is saved and the window and brightness are restored while everything
// is still in place, and disposed_ is set before the rest so that pending continuations stop.
// player_ stays set afterwards, so a non-null engine does not mean a live one.
void PlayerController::dispose() {
    if (disposed_) return;
    saveWatchHistoryEntry();  // reads every field now, before anything is released
    if (isFullscreen_ && deps_.fullscreen) deps_.fullscreen->setWindowFullscreen(false);
    if (deps_.brightness) deps_.brightness->reset();
    disposed_ = true;
    adTimer_.stop();
    hideTimer_.stop();
    firstFrameTimer_.stop();
    osdTimer_.stop();
    // Cut before the engine is disposed, so signals it sends while shutting down no longer reach
    // this object.
    for (const auto& c : std::as_const(subscriptions_)) disconnect(c);
    subscriptions_.clear();
    if (player_) player_->dispose();
}

// ---- playback ----

QFuture<void> PlayerController::startPlayback() {
    // playbackStarted_ is never cleared here, so the media is opened at most once per controller.
    if (disposed_ || !player_ || playbackStarted_) return readyFuture();
    playbackStarted_ = true;
    // Requested before open because they concern how the stream is read. The results are not
    // awaited, and the failure handlers capture only the name, so they do not depend on this
    // controller.
    if (player_->hasNativeProperties()) {
        for (const auto& [name, value] : engineSettings())
            player_->setEngineProperty(name, value).onFailed([name](const std::exception& e) {
                logLine(QStringLiteral("Player property error: ") + name + QStringLiteral(": ") + exceptionText(e));
            });
    }
    // Started before open, so that a failure or duration reported from inside that call finds the
    // timer running and stops it.
    firstFrameTimer_.start();
    // The engine takes microseconds: 90 seconds becomes 90000000, and a negative start becomes 0.
    player_->open(args_.url, qMax<qint64>(args_.startPositionSeconds, 0) * 1000000);
    // Finished as soon as open has been called; whether the media really loads is reported by the
    // engine's signals.
    return readyFuture();
}

void PlayerController::togglePlayPause() {
    if (player_) {
        // isPlaying_ is not flipped here; it follows the engine's playingChanged signal.
        if (isPlaying_)
            player_->pause();
        else
            player_->play();
    }
    restartHideTimer();
}

void PlayerController::seekRelative(double seconds) {
    if (!isReady_) return;
    // Seconds become microseconds: from 12300000, a step of -10 asks for 2300000. position_ itself
    // changes when the engine reports the new place.
    if (player_) player_->seek(position_ + qint64(std::llround(seconds * 1e6)));
    restartHideTimer();
}

void PlayerController::seekStep(int seconds) {
    // seekRelative makes the same test, but without this one the badge would appear for a seek
    // that did not happen.
    if (!isReady_) return;
    seekRelative(seconds);
    showOsd(signedIsolated(seconds, 0, QStringLiteral("s")),
            seconds > 0 ? PlayerIcon::fastForward : PlayerIcon::fastRewind);
}

void PlayerController::seekTo(qint64 positionUs) {
    if (player_) player_->seek(positionUs);
    restartHideTimer();
}

void PlayerController::seekToFraction(double fraction) {
    // Below 1000 µs the duration would be 0 ms, leaving nothing to take a fraction of.
    if (!isReady_ || duration_ < 1000) return;
    const qint64 durationMs = duration_ / 1000;
    // Fractions outside 0 to 1 go to the nearest end. Half of 90500000 µs is 45250 ms, which seeks
    // to 45250000 and shows "00:45".
    const qint64 targetMs = std::llround(double(durationMs) * std::clamp(fraction, 0.0, 1.0));
    seekTo(targetMs * 1000);
    showOsd(formatPlaybackTime(targetMs * 1000), PlayerIcon::timer);
}

void PlayerController::setVolume(double value) {
    if (player_) player_->setVolume(value);
    restartHideTimer();
}

void PlayerController::stepVolume(double step) {
    // The badge uses this computed value, since volume_ changes only when the engine reports it.
    // From 97, a step of 5 gives 100.
    const double v = std::clamp(volume_ + step, 0.0, 100.0);
    if (player_) player_->setVolume(v);
    restartHideTimer();
    showOsd(QStringLiteral("صدا: ") + ltrIsolate(QString::number(int(v)) + QStringLiteral("%")),
            v == 0 ? PlayerIcon::volumeOff : PlayerIcon::volumeUp);
}

void PlayerController::toggleMute() {
    // The previous volume is not remembered: 35 goes to 0, and the next call goes to 100.
    if (player_) player_->setVolume(volume_ > 0 ? 0.0 : 100.0);
    restartHideTimer();
}

void PlayerController::toggleMuteWithOsd() {
    // Read before toggleMute, which may already change volume_ if the engine reports at once.
    const bool muting = volume_ > 0;
    toggleMute();
    if (muting)
        showOsd(QStringLiteral("بی‌صدا"), PlayerIcon::volumeOff);
    else
        showOsd(QStringLiteral("صدا: ") + ltrIsolate(QStringLiteral("100%")), PlayerIcon::volumeUp);
}

// The new rate is applied and shown before it is saved; a failed save is logged and the rate stays
// in use for this session.
QFuture<void> PlayerController::setPlaybackRate(double rate) {
    if (player_) player_->setRate(rate);
    playbackPrefs_ = playbackPrefs_.copyWith({}, {}, {}, {}, rate);
    notify();
    if (!deps_.service) return readyFuture();
    return deps_.service->savePlayRate(rate).onFailed([](const std::exception& e) {
        logLine(QStringLiteral("Error saving playback preference: ") + exceptionText(e));
    });
}

QString PlayerController::formatRate(double rate) {
    // number writes whole rates without a point, so 2 becomes "2.0" while 1.25 stays "1.25".
    QString text = QString::number(rate);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

void PlayerController::stepPlaybackRate(int direction) {
    const double* begin = std::begin(kRates);
    const double* end = std::end(kRates);
    const double* found = std::find(begin, end, playbackPrefs_.playbackRate);
    // A rate that is not in kRates counts as index 2, so a step of 1 from it leads to index 3. At
    // either end the clamp gives the same index, and the method returns without saving or showing
    // a badge.
    const int i = found == end ? 2 : int(found - begin);
    const int j = std::clamp(i + direction, 0, int(std::size(kRates)) - 1);
    if (j == i) return;
    setPlaybackRate(kRates[j]);
    showOsd(QStringLiteral("سرعت: ") + ltrIsolate(formatRate(kRates[j]) + QStringLiteral("x")), PlayerIcon::speed);
}

void PlayerController::resetPlaybackRate() {
    if (playbackPrefs_.playbackRate == 1.0) return;
    setPlaybackRate(1.0);
    showOsd(QStringLiteral("سرعت: عادی"), PlayerIcon::speed);
}

// ---- subtitles and tracks ----

QFuture<void> PlayerController::setSubtitleDelay(double seconds) {
    // Rounding to one decimal through text stops errors from building up over repeated steps: 0.1
    // added to 0.2 is slightly more than 0.3 as a double, and is stored as 0.3. It also lets other
    // code compare the delay with 0 exactly.
    double value = QString::number(seconds, 'f', 1).toDouble();
    if (value == 0) value = 0.0;  // no "-0.0"
    subtitleDelaySeconds_ = value;
    notify();
    if (!player_ || disposed_) {
        playerLog(QStringLiteral("Subtitle delay error: the media engine was not created"));
        return readyFuture();
    }
    // A double, never locale-formatted text.
    return player_->setEngineProperty(QStringLiteral("sub-delay"), value).onFailed([](const std::exception& e) {
        logLine(QStringLiteral("Subtitle delay error: ") + exceptionText(e));
    });
}

// Steps past the limit in either direction stay at the limit.
QFuture<void> PlayerController::adjustSubtitleDelay(double step) {
    return setSubtitleDelay(std::clamp(subtitleDelaySeconds_ + step, -kSubtitleDelayLimit, kSubtitleDelayLimit));
}

QFuture<void> PlayerController::resetSubtitleDelay() { return setSubtitleDelay(0); }

// Kept apart from the methods that change the delay, so the settings panel can adjust it without a
// badge.
void PlayerController::showSubtitleDelayOsd() {
    const double d = subtitleDelaySeconds_;
    QString text = QStringLiteral("هماهنگی زیرنویس: ");
    if (d == 0)
        text += QStringLiteral("پیش‌فرض");
    else
        text += signedIsolated(d, 1, QStringLiteral("s"));
    showOsd(text, PlayerIcon::sync);
}

void PlayerController::selectSubtitleTrack(const MediaTrack& track) {
    if (player_) player_->selectSubtitleTrack(track.id);
    notify();
}

void PlayerController::selectAudioTrack(const MediaTrack& track) {
    if (player_) player_->selectAudioTrack(track.id);
    notify();
}

void PlayerController::toggleSubtitles() {
    if (!player_) return;
    // The engine's selection is the only record of on or off, so a change made in the panel is
    // respected here.
    if (player_->subtitleTrack().id == kNoTrackId) {
        // The first real track, so "on" never leaves the subtitles off; "auto" only when there is none.
        MediaTrack pick = MediaTrack::automatic();
        for (const auto& t : player_->subtitleTracks())
            if (t.isReal()) {
                pick = t;
                break;
            }
        selectSubtitleTrack(pick);
        showOsd(QStringLiteral("زیرنویس: روشن"), PlayerIcon::subtitles);
    } else {
        selectSubtitleTrack(MediaTrack::none());
        showOsd(QStringLiteral("زیرنویس: خاموش"), PlayerIcon::subtitlesOff);
    }
    restartHideTimer();
}

namespace {
// Needs no controller, so a save that fails after it is gone is still logged. The failure ends
// here, and the returned future finishes normally.
QFuture<void> logSaveFailure(QFuture<void> f) {
    return f.onFailed([](const std::exception& e) {
        logLine(QStringLiteral("Error saving playback preference: ") + exceptionText(e));
    });
}
}  // namespace

// Like the three setters below, changes the local preferences and notifies first, then saves if
// there is a service. A failed save does not undo the change.
QFuture<void> PlayerController::setSubtitlePosition(SubtitleAlignment alignment) {
    const bool top = alignment == SubtitleAlignment::topCenter;
    playbackPrefs_ = playbackPrefs_.copyWith(top);
    notify();
    return deps_.service ? logSaveFailure(deps_.service->saveSubtitlePosition(top)) : readyFuture();
}

QFuture<void> PlayerController::setSubtitleSize(double size) {
    playbackPrefs_ = playbackPrefs_.copyWith({}, size);
    notify();
    return deps_.service ? logSaveFailure(deps_.service->saveSubtitleSize(size)) : readyFuture();
}

QFuture<void> PlayerController::setSubtitleColor(quint32 color) {
    playbackPrefs_ = playbackPrefs_.copyWith({}, {}, color);
    notify();
    return deps_.service ? logSaveFailure(deps_.service->saveSubtitleColor(color)) : readyFuture();
}

QFuture<void> PlayerController::setSubtitleBackground(quint32 color) {
    playbackPrefs_ = playbackPrefs_.copyWith({}, {}, {}, color);
    notify();
    return deps_.service ? logSaveFailure(deps_.service->saveSubtitleBackground(color)) : readyFuture();
}

// ---- overlay flags ----

void PlayerController::revealControls() {
    if (!isReady_) return;
    // Notifies only when the controls were hidden, but the countdown below starts afresh on every
    // call.
    if (!controlsVisible_) {
        controlsVisible_ = true;
        notify();
    }
    restartHideTimer();
}

// Call this after changing any of the flags it reads. It always cancels the running countdown and
// starts a new one only if the controls may hide; pausing is not tested here but when the timer
// fires.
void PlayerController::restartHideTimer() {
    hideTimer_.stop();
    if (disposed_) return;
    if (controlsVisible_ && !isLocked_ && !settingsPanelOpen_ && isReady_) hideTimer_.start();
}

void PlayerController::setLocked(bool locked) {
    isLocked_ = locked;
    notify();
    restartHideTimer();
}

void PlayerController::toggleLock() { setLocked(!isLocked_); }

void PlayerController::openSettingsPanel() {
    // Set before restartHideTimer, which then leaves the timer stopped while the panel is open;
    // closing the panel starts a full countdown again.
    settingsPanelOpen_ = true;
    notify();
    restartHideTimer();
}

void PlayerController::closeSettingsPanel() {
    settingsPanelOpen_ = false;
    notify();
    restartHideTimer();
}

void PlayerController::toggleSettingsPanel() {
    if (settingsPanelOpen_)
        closeSettingsPanel();
    else
        openSettingsPanel();
}

void PlayerController::toggleShortcutHelp() {
    shortcutHelpVisible_ = !shortcutHelpVisible_;
    notify();
}

void PlayerController::hideShortcutHelp() {
    if (!shortcutHelpVisible_) return;
    shortcutHelpVisible_ = false;
    notify();
}

// Unlike showOsd, neither notifies nor schedules the hide, so the caller must do both when they
// are needed.
void PlayerController::setOsd(const QString& text, PlayerIcon icon, bool visible) {
    osdText_ = text;
    osdIcon_ = icon;
    osdVisible_ = visible;
}

void PlayerController::showOsd(const QString& text, PlayerIcon icon) {
    osdIcon_ = icon;
    osdText_ = text;
    osdVisible_ = true;
    notify();
    scheduleOsdHide();
}

void PlayerController::scheduleOsdHide() {
    osdTimer_.stop();
    // During a drag the badge stays until the drag ends, which schedules its hide.
    if (!disposed_ && !seekDragging && !verticalDragging) osdTimer_.start();
}

// ---- full screen and brightness ----

QFuture<void> PlayerController::setPlayerFullscreen(bool enter) {
    if (!deps_.fullscreen) return readyFuture();
    // isFullscreen_ and the badge follow the state the window reports, which may differ from the
    // one requested.
    return deps_.fullscreen->setWindowFullscreen(enter).then(this, [this](bool full) {
        if (disposed_) return;
        isFullscreen_ = full;
        notify();
        if (full)
            showOsd(QStringLiteral("تمام صفحه"), PlayerIcon::fullscreen);
        else
            showOsd(QStringLiteral("خروج از تمام صفحه"), PlayerIcon::fullscreenExit);
    });
}

QFuture<void> PlayerController::toggleFullscreen() { return setPlayerFullscreen(!isFullscreen_); }

QFuture<void> PlayerController::readScreenBrightness() {
    if (!deps_.brightness) {
        playerLog(QStringLiteral("Error getting brightness"));
        return readyFuture();
    }
    return deps_.brightness->current()
        .then(this, [this](double v) { brightness_ = std::clamp(v, 0.0, 1.0); })
        .onFailed(this, [this] { playerLog(QStringLiteral("Error getting brightness")); });
}

void PlayerController::setBrightness(double value) {
    // The clamped value is kept even without a brightness service. There is no notify here, so a
    // caller that displays the value must trigger the redraw.
    brightness_ = std::clamp(value, 0.0, 1.0);
    if (deps_.brightness) deps_.brightness->setBrightness(brightness_);
}

// ---- history ----

QFuture<void> PlayerController::saveWatchHistoryEntry() {
    // Called from dispose, so everything needed is copied into the entry now and the save can
    // finish without this controller.
    const qint64 seconds = wholeSeconds(position_);
    if (args_.contentId == 0 || args_.linkId == 0 || seconds < kMinHistorySeconds || !deps_.history)
        return readyFuture();
    WatchHistoryEntry e;
    e.contentId = args_.contentId;
    e.linkId = args_.linkId;
    e.title = args_.title;
    e.posterUrl = args_.posterUrl;
    e.backdropUrl = args_.backdropUrl;
    e.season = args_.season;
    e.episode = args_.episode;
    e.progressSeconds = seconds;
    const qint64 total = wholeSeconds(duration_);
    // An unknown duration, or one under a second, is stored as 1, so the total is always positive.
    e.totalSeconds = total <= 0 ? 1 : total;
    e.timestamp = QDateTime::currentMSecsSinceEpoch();
    // No context object: the failure is logged even when the controller is gone by then.
    return deps_.history->recordWatchHistory(e).onFailed([](const std::exception& err) {
        logLine(QStringLiteral("Error saving watch progress: ") + exceptionText(err));
    });
}

// ---- formatting ----

QString PlayerController::formatPlaybackTime(qint64 durationUs) {
    // 3725000000 µs is 3725 seconds: 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds,
    // shown as "01:02:05". Under an hour the hours are left out, so 65 seconds is "01:05".
    const qint64 totalSeconds = durationUs / 1000000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 - hours * 60;
    const qint64 seconds = totalSeconds - (totalSeconds / 60) * 60;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours == 0) return two(minutes) + QStringLiteral(":") + two(seconds);
    return two(hours) + QStringLiteral(":") + two(minutes) + QStringLiteral(":") + two(seconds);
}

}  // namespace player
