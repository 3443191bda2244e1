#pragma once

#include "features/player/media/MediaEngine.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct mpv_handle;

namespace player {

struct MpvCore;
struct MpvEvent;

// Engine configuration applied before libmpv is initialised. The defaults draw
// video through the render API into a video view; tests use "null" outputs.
struct MpvPlayerConfig {
    QString videoOutput = QStringLiteral("libmpv");
    QString audioOutput;  // empty: libmpv's default
    QString hwdec = QStringLiteral("auto");
    QString videoTrack = QStringLiteral("auto");
    // The client draws subtitles itself; libmpv only reports their text.
    bool engineDrawsSubtitles = false;
};

// The libmpv media layer: the only class that touches libmpv. The engine is
// created and initialised on a worker thread (its first set-up loads codecs and
// starts threads); commands given meanwhile wait and run in order once it is
// there. That thread then reads the engine's events (observed properties among
// them) and hands them in batches to the main thread, which turns them into
// typed signals and never waits inside the engine. Every command is
// asynchronous, and the engine is destroyed on a worker thread once the last
// user (this object, its render source or its event thread) has let go, so
// nothing here blocks the event loop.
//
// libmpv needs LC_NUMERIC "C" (set by main after the application object); a
// failed create is logged, fails what waited for it and leaves an engine that
// does nothing and plays nothing.
class MpvPlayer : public MediaEngine {
    Q_OBJECT
public:
    explicit MpvPlayer(const MpvPlayerConfig& config = {}, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // Whether the engine is there: false until its set-up on the worker thread has come back.
    bool isCreated() const;

    void open(const QString& url, qint64 startUs = 0) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionUs) override;
    void setVolume(double volume) override;
    void setRate(double rate) override;
    void selectAudioTrack(const QString& id) override;
    void selectSubtitleTrack(const QString& id) override;

    bool hasNativeProperties() const override { return true; }
    QFuture<void> setEngineProperty(const QString& name, const QVariant& value) override;

    bool isPlaying() const override { return fileLoaded_ && !paused_; }
    bool isBuffering() const override { return buffering_; }
    qint64 position() const override { return positionUs_; }
    qint64 duration() const override { return durationUs_; }
    double volume() const override { return volume_; }
    double rate() const override { return rate_; }
    QList<MediaTrack> audioTracks() const override;
    QList<MediaTrack> subtitleTracks() const override;
    MediaTrack audioTrack() const override;
    MediaTrack subtitleTrack() const override;
    QString subtitleText() const override { return subtitleText_; }
    double subtitleDelay() const { return subtitleDelay_; }
    bool isFileLoaded() const { return fileLoaded_; }
    // One property read at once, as libmpv formats it; empty when unknown (the playback benchmark reads
    // the engine's frame counters through it).
    QString propertyText(const char* name) const;

    std::shared_ptr<MediaRenderSource> renderSource() override;
    void dispose() override;

private:
    void onCreated(const QStringList& messages);
    // Runs `command` on the engine now, or once it is created; never when it cannot be.
    void withEngine(std::function<void(mpv_handle*)> command);
    static void readEvents(const std::shared_ptr<MpvCore>& core, QPointer<MpvPlayer> self);
    void handleEvent(const MpvEvent& event);
    void startLoading(const QString& url, qint64 startUs);
    void renderReady();
    QFuture<void> setAsync(const char* name, const QVariant& value, bool track);
    void failPending(const QString& why);
    MediaTrack trackById(const QList<MediaTrack>& list, const QString& id) const;

    MpvPlayerConfig config_;
    std::shared_ptr<MpvCore> core_;
    bool created_ = false;
    bool openRequested_ = false;
    std::vector<std::function<void(mpv_handle*)>> waiting_;
    std::weak_ptr<MediaRenderSource> source_;
    bool renderReady_ = false;
    QString pendingUrl_;
    qint64 pendingStartUs_ = 0;
    quint64 nextReply_ = 1000;
    QHash<quint64, std::shared_ptr<QPromise<void>>> pending_;

    bool paused_ = false;
    bool buffering_ = false;
    bool fileLoaded_ = false;
    qint64 positionUs_ = 0;
    qint64 durationUs_ = 0;
    double volume_ = 100.0;
    double rate_ = 1.0;
    double subtitleDelay_ = 0.0;
    QString subtitleText_;
    QList<MediaTrack> audio_;  // the file's own tracks
    QList<MediaTrack> subtitles_;
    QString audioSet_ = kAutoTrackId;  // what was asked for
    QString subtitleSet_ = kAutoTrackId;
    QString audioActual_ = kNoTrackId;  // what libmpv reports: an id or "no"
    QString subtitleActual_ = kNoTrackId;
};

}  // namespace player
