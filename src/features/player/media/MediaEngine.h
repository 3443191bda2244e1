#pragma once

#include "features/player/media/MediaTrack.h"

#include <memory>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace player {

class MediaRenderSource;

// The media engine behind the internal player, as the controller sees it:
// typed commands and one signal per state stream, delivered on the main
// thread. Commands never block the event loop. The libmpv engine is MpvPlayer;
// tests use a fake behind the same interface.
class MediaEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaEngine() override = default;

    // Opens the media and starts playing as soon as it is open, at `startUs` when
    // above 0 (the first frame shown is the one there). Only an absolute http(s)
    // address is opened; anything else reports failed() and loads nothing.
    virtual void open(const QString& url, qint64 startUs = 0) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionUs) = 0;
    virtual void setVolume(double volume) = 0;  // 0 to 100
    virtual void setRate(double rate) = 0;
    virtual void selectAudioTrack(const QString& id) = 0;
    virtual void selectSubtitleTrack(const QString& id) = 0;

    // Whether engine properties can be set by name (setEngineProperty).
    virtual bool hasNativeProperties() const = 0;
    // Sets one engine property by name: a double, integer or bool as that type
    // (never as locale-formatted text), anything else as text. The future fails
    // with the engine's message when it is refused (or no engine exists).
    virtual QFuture<void> setEngineProperty(const QString& name, const QVariant& value) = 0;

    // Mirrors of the streams (last value delivered).
    virtual bool isPlaying() const = 0;
    virtual bool isBuffering() const = 0;
    virtual qint64 position() const = 0;  // microseconds
    virtual qint64 duration() const = 0;  // microseconds, 0 until known
    virtual double volume() const = 0;
    virtual double rate() const = 0;
    // Each list starts with the "auto" and "no" entries, then the file's tracks.
    virtual QList<MediaTrack> audioTracks() const = 0;
    virtual QList<MediaTrack> subtitleTracks() const = 0;
    virtual MediaTrack audioTrack() const = 0;
    virtual MediaTrack subtitleTrack() const = 0;
    // The current subtitle line as plain text ("" when none shows).
    virtual QString subtitleText() const = 0;

    // The frames for a video view; nullptr when the engine draws none.
    virtual std::shared_ptr<MediaRenderSource> renderSource() { return nullptr; }

    // Stops everything and lets go of the engine without blocking; no signal
    // is emitted afterwards. Also done by the destructor.
    virtual void dispose() = 0;

Q_SIGNALS:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void positionChanged(qint64 positionUs);
    void durationChanged(qint64 durationUs);
    void volumeChanged(double volume);
    void tracksChanged();
    void trackSelectionChanged();
    void rateChanged(double rate);
    void subtitleTextChanged(const QString& text);
    void fileLoaded();
    // The media could not be opened or played (a refused address, unreadable bytes).
    void failed(const QString& message);
};

}  // namespace player
