/*
 * Stands in for a real player by keeping a text log of commands and a few stored values that the
 * getters return. Commands emit no signals, so a test plays the engine's part: it checks the log,
 * then answers with an emit* helper. Each helper stores its value before it signals, so a slot
 * that calls the getter already sees the new one.
 */
#pragma once

#include "features/player/media/MediaEngine.h"

#include <QPromise>
#include <QStringList>
#include <QVariant>
#include <set>
#include <vector>

// A media engine that plays nothing: it records every command, and a test
// drives its streams through the emit* helpers.
class FakeMediaEngine : public player::MediaEngine {
public:
    QStringList commands;  // "open <url>" (" at <us>" after it for a start position), "play", "pause", "seek <us>",
                           // "volume <v>", "rate <r>", "aid <id>", "sid <id>"
    std::vector<std::pair<QString, QVariant>> properties;
    // Names whose writes fail; such a write is still recorded in `properties`.
    std::set<QString> refusedProperties;
    // Only what hasNativeProperties() reports: setEngineProperty() works the same either way.
    bool nativeProperties = true;
    bool disposed = false;
    // May stay null; otherwise the bool has to live until dispose() has run.
    bool* disposedOutside = nullptr;  // also set on dispose: a test may look after the engine is deleted

    QList<player::MediaTrack> audio{player::MediaTrack::automatic(), player::MediaTrack::none()};
    QList<player::MediaTrack> subtitles{player::MediaTrack::automatic(), player::MediaTrack::none()};
    player::MediaTrack currentAudio = player::MediaTrack::automatic();
    player::MediaTrack currentSubtitle = player::MediaTrack::automatic();

    // A start of 5000000 is logged as "open <url> at 5000000"; zero or less adds nothing. The
    // position stays as it was until emitPosition().
    void open(const QString& url, qint64 startUs = 0) override {
        commands << QStringLiteral("open ") + url + (startUs > 0 ? QStringLiteral(" at %1").arg(startUs) : QString());
    }
    // Play, pause and seek are just logged: isPlaying() and position() change when the test emits
    // the answer.
    void play() override { commands << QStringLiteral("play"); }
    void pause() override { commands << QStringLiteral("pause"); }
    void seek(qint64 us) override { commands << QStringLiteral("seek %1").arg(us); }
    // Volume and rate read back at once, but volumeChanged waits for emitVolume(). A volume of
    // 40.0 is logged as "volume 40".
    void setVolume(double v) override {
        commands << QStringLiteral("volume %1").arg(v);
        volume_ = v;
    }
    void setRate(double r) override {
        commands << QStringLiteral("rate %1").arg(r);
        rate_ = r;
    }
    void selectAudioTrack(const QString& id) override {
        commands << QStringLiteral("aid ") + id;
        currentAudio = find(audio, id);
    }
    void selectSubtitleTrack(const QString& id) override {
        commands << QStringLiteral("sid ") + id;
        currentSubtitle = find(subtitles, id);
    }
    bool hasNativeProperties() const override { return nativeProperties; }
    // The returned future is already finished, so no event loop is needed. For a refused name it
    // holds the exception, which waitForFinished() throws. finish() must come before `p` goes out
    // of scope, as a QPromise destroyed unfinished cancels its future.
    QFuture<void> setEngineProperty(const QString& name, const QVariant& value) override {
        properties.emplace_back(name, value);
        QPromise<void> p;
        p.start();
        if (refusedProperties.count(name))
            p.setException(std::make_exception_ptr(std::runtime_error("property unavailable")));
        p.finish();
        return p.future();
    }
    bool isPlaying() const override { return playing_; }
    bool isBuffering() const override { return false; }
    qint64 position() const override { return position_; }
    qint64 duration() const override { return duration_; }
    double volume() const override { return volume_; }
    double rate() const override { return rate_; }
    QList<player::MediaTrack> audioTracks() const override { return audio; }
    QList<player::MediaTrack> subtitleTracks() const override { return subtitles; }
    player::MediaTrack audioTrack() const override { return currentAudio; }
    player::MediaTrack subtitleTrack() const override { return currentSubtitle; }
    QString subtitleText() const override { return subtitleText_; }
    void dispose() override {
        disposed = true;
        if (disposedOutside) *disposedOutside = true;
    }

    // Stream drivers.
    void emitPlaying(bool v) {
        playing_ = v;
        Q_EMIT playingChanged(v);
    }
    void emitPosition(qint64 us) {
        position_ = us;
        Q_EMIT positionChanged(us);
    }
    void emitDuration(qint64 us) {
        duration_ = us;
        Q_EMIT durationChanged(us);
    }
    void emitVolume(double v) {
        volume_ = v;
        Q_EMIT volumeChanged(v);
    }
    void emitSubtitle(const QString& t) {
        subtitleText_ = t;
        Q_EMIT subtitleTextChanged(t);
    }

    bool opened() const {
        for (const auto& c : commands)
            if (c.startsWith(QLatin1String("open "))) return true;
        return false;
    }
    // Searches from the newest command back: after "volume 40" and "volume 0", the prefix "volume
    // " gives "volume 0". Without a match the result is an empty string.
    QString last(const QString& prefix) const {
        for (auto it = commands.crbegin(); it != commands.crend(); ++it)
            if (it->startsWith(prefix)) return *it;
        return {};
    }

private:
    // An id that is not in the list gives a track with that id and its next two fields empty, so
    // selecting an unlisted track still reads back.
    static player::MediaTrack find(const QList<player::MediaTrack>& list, const QString& id) {
        for (const auto& t : list)
            if (t.id == id) return t;
        return player::MediaTrack{id, {}, {}};
    }
    bool playing_ = false;
    qint64 position_ = 0;
    qint64 duration_ = 0;
    double volume_ = 100.0;
    double rate_ = 1.0;
    QString subtitleText_;
};
