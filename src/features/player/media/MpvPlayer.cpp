#include "features/player/media/MpvPlayer.h"

#include "core/AllocatorLimits.h"
#include "core/Log.h"
#include "core/WebAddress.h"
#include "features/player/media/EngineThreads.h"
#include "features/player/media/MediaRenderSource.h"
#include "features/player/media/MpvLibrary.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace player {

namespace {
// After an engine is destroyed, on an engine thread.
void releaseWhatTheEngineLeft() {
    // The engine's frame and cache buffers went back to the heap: hand the pages to the
    // system, so that closing the player gives its memory back.
    allocatorLimits::returnFreedMemory();
    countMpvEngineGone();
}
}  // namespace

// The libmpv handle, shared by the player, its render source and the thread that creates it. The
// render context must be freed before the core goes, so whoever lets go last destroys the core, on a
// worker thread: terminating can wait for the network.
struct MpvCore {
    MpvCore() { countMpvEngineMade(); }
    ~MpvCore() {
        mpv_handle* h = handle;
        engineThreads().start([h] {
            if (h) mpv_terminate_destroy(h);
            releaseWhatTheEngineLeft();
        });
    }

    // Set once by the creating thread (null when creation failed).
    void settle(mpv_handle* h) {
        std::lock_guard lock(mutex);
        handle = h;
        settled = true;
        created.notify_all();
    }
    // The handle when creation has settled, else null, without waiting.
    mpv_handle* handleIfSettled() {
        std::lock_guard lock(mutex);
        return handle;
    }
    // The handle once creation has settled; for the render thread, which may start first.
    mpv_handle* waitCreated() {
        std::unique_lock lock(mutex);
        created.wait(lock, [this] { return settled; });
        return handle;
    }

    mpv_handle* handle = nullptr;
    std::mutex mutex;
    std::condition_variable created;
    bool settled = false;
    std::atomic<bool> stopping{false};  // the player let go: the event thread ends
};

namespace {

enum PropertyId : quint64 {
    kPause = 1,
    kPausedForCache,
    kTimePos,
    kDuration,
    kVolume,
    kTrackList,
    kAid,
    kSid,
    kSpeed,
    kSubText,
    kSubDelay,
};

QString nodeString(const mpv_node& n) {
    return n.format == MPV_FORMAT_STRING && n.u.string ? QString::fromUtf8(n.u.string) : QString();
}

class MpvRenderSource : public MediaRenderSource {
public:
    MpvRenderSource(std::shared_ptr<MpvCore> core, std::function<void()> onReady)
        : core_(std::move(core)), onReady_(std::move(onReady)) {}
    ~MpvRenderSource() override {
        // Normally released by the view with its context current; never leave the
        // context behind the core's destruction.
        if (ctx_) mpv_render_context_free(ctx_);
    }

    bool initialize(GetProcAddress getProcAddress) override {
        if (ctx_) return true;
        if (!core_ || !core_->waitCreated()) return false;
        getProcAddress_ = std::move(getProcAddress);
        mpv_opengl_init_params gl{&MpvRenderSource::procAddress, this};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        return createContext(params);
    }

    bool initializeInMemory() override {
        if (ctx_) return true;
        if (!core_ || !core_->waitCreated()) return false;
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        return createContext(params);
    }

    bool hasNewFrame() override { return ctx_ && (mpv_render_context_update(ctx_) & MPV_RENDER_UPDATE_FRAME) != 0; }

    void render(unsigned fbo, int width, int height) override {
        if (!ctx_) return;
        mpv_opengl_fbo target{int(fbo), width, height, 0};
        int flip = 0;  // read back row by row from the top
        // Drawn at once: the engine already hands each frame over at its display time.
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(ctx_, params);
    }

    void renderInMemory(void* pixels, int width, int height, std::size_t stride) override {
        if (!ctx_) return;
        int size[] = {width, height};
        char format[] = "bgr0";
        // Drawn when the window paints: the window's thread never waits for a frame's display time.
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(ctx_, params);
    }

    void setUpdateCallback(std::function<void()> callback) override {
        std::lock_guard lock(mutex_);
        update_ = std::move(callback);
    }

    void release() override {
        if (ctx_) mpv_render_context_free(ctx_);  // no update callback runs after this
        ctx_ = nullptr;
        std::lock_guard lock(mutex_);
        update_ = nullptr;
    }

private:
    bool createContext(mpv_render_param* params) {
        const int err = mpv_render_context_create(&ctx_, core_->handle, params);
        if (err < 0) {
            ctx_ = nullptr;
            logLine(QStringLiteral("Player render error: ") + QString::fromUtf8(mpv_error_string(err)));
            return false;
        }
        mpv_render_context_set_update_callback(ctx_, &MpvRenderSource::onUpdate, this);
        if (onReady_) onReady_();
        return true;
    }

    static void* procAddress(void* self, const char* name) {
        auto* s = static_cast<MpvRenderSource*>(self);
        return s->getProcAddress_ ? s->getProcAddress_(name) : nullptr;
    }
    static void onUpdate(void* self) {
        auto* s = static_cast<MpvRenderSource*>(self);
        std::lock_guard lock(s->mutex_);
        if (s->update_) s->update_();
    }

    std::shared_ptr<MpvCore> core_;
    std::function<void()> onReady_;
    mpv_render_context* ctx_ = nullptr;
    GetProcAddress getProcAddress_;
    std::mutex mutex_;
    std::function<void()> update_;
};

void setOption(mpv_handle* h, const char* name, const QString& value, QStringList* messages) {
    const int err = mpv_set_option_string(h, name, value.toUtf8().constData());
    if (err < 0)
        messages->append(QStringLiteral("Player option error: ") + QString::fromUtf8(name) + QStringLiteral(": ") +
                         QString::fromUtf8(mpv_error_string(err)));
}

}  // namespace

// One engine event as plain values, read on the engine's event thread and handled on the window's.
struct MpvEvent {
    mpv_event_id id = MPV_EVENT_NONE;
    quint64 reply = 0;
    int error = 0;
    bool has = false;  // a property change came with a value
    bool flag = false;
    double number = 0;
    QString text;
    QList<MediaTrack> audio, subtitles;  // a track list
    int endReason = 0;
    int endError = 0;
};

namespace {

MpvEvent readEvent(const mpv_event& e) {
    MpvEvent out;
    out.id = e.event_id;
    out.reply = e.reply_userdata;
    out.error = e.error;
    if (e.event_id == MPV_EVENT_END_FILE && e.data) {
        const auto* end = static_cast<const mpv_event_end_file*>(e.data);
        out.endReason = end->reason;
        out.endError = end->error;
    }
    if (e.event_id != MPV_EVENT_PROPERTY_CHANGE) return out;
    const auto* p = static_cast<const mpv_event_property*>(e.data);
    out.has = p->format != MPV_FORMAT_NONE && p->data;
    if (!out.has) return out;
    switch (p->format) {
    case MPV_FORMAT_FLAG: out.flag = *static_cast<const int*>(p->data) != 0; break;
    case MPV_FORMAT_DOUBLE: out.number = *static_cast<const double*>(p->data); break;
    case MPV_FORMAT_STRING: out.text = QString::fromUtf8(*static_cast<char* const*>(p->data)); break;
    case MPV_FORMAT_NODE: {
        const auto* list = static_cast<const mpv_node*>(p->data);
        if (list->format != MPV_FORMAT_NODE_ARRAY) break;
        for (int i = 0; i < list->u.list->num; ++i) {
            const mpv_node& item = list->u.list->values[i];
            if (item.format != MPV_FORMAT_NODE_MAP) continue;
            MediaTrack t;
            QString type;
            for (int k = 0; k < item.u.list->num; ++k) {
                const QByteArray key(item.u.list->keys[k]);
                const mpv_node& v = item.u.list->values[k];
                if (key == "id" && v.format == MPV_FORMAT_INT64)
                    t.id = QString::number(v.u.int64);
                else if (key == "type")
                    type = nodeString(v);
                else if (key == "title")
                    t.title = nodeString(v);
                else if (key == "lang")
                    t.language = nodeString(v);
            }
            if (t.id.isEmpty()) continue;
            if (type == QLatin1String("audio"))
                out.audio.append(t);
            else if (type == QLatin1String("sub"))
                out.subtitles.append(t);
        }
        break;
    }
    default: break;
    }
    return out;
}

// Sets one property without waiting: a double, integer or bool as that type, anything else as text.
int setPropertyAsync(mpv_handle* h, quint64 id, const char* name, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = value.toDouble();
        return mpv_set_property_async(h, id, name, MPV_FORMAT_DOUBLE, &d);
    }
    case QMetaType::Bool: {
        int f = value.toBool() ? 1 : 0;
        return mpv_set_property_async(h, id, name, MPV_FORMAT_FLAG, &f);
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        int64_t n = value.toLongLong();
        return mpv_set_property_async(h, id, name, MPV_FORMAT_INT64, &n);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        const char* s = text.constData();
        return mpv_set_property_async(h, id, name, MPV_FORMAT_STRING, &s);
    }
    }
}

// Creates and initialises an engine with `config` (on a worker thread); null when it cannot. What
// went wrong is added to `messages`, logged on the window's thread.
mpv_handle* createEngine(const MpvPlayerConfig& config, QStringList* messages) {
    allocatorLimits::setForPlayback();
    mpv_handle* h = mpv_create();
    if (!h) {
        messages->append(
            QStringLiteral("Player create failed: libmpv could not be created (LC_NUMERIC must be \"C\")"));
        return nullptr;
    }
    auto set = [&](const char* name, const QString& value) { setOption(h, name, value, messages); };
    // No user configuration, scripts, key bindings or terminal; the engine's own overlays and profiles
    // would each run a script on a thread of its own, and the client has no use for them.
    for (const char* name : {"config", "load-scripts", "ytdl", "osc", "load-stats-overlay", "load-osd-console",
                             "load-auto-profiles", "input-default-bindings", "input-vo-keyboard", "terminal"})
        set(name, QStringLiteral("no"));
    // A seek past the end keeps the file open, so the place reached is still known.
    set("keep-open", QStringLiteral("yes"));
    set("idle", QStringLiteral("yes"));
    set("vo", config.videoOutput);
    if (!config.audioOutput.isEmpty()) set("ao", config.audioOutput);
    set("hwdec", config.hwdec);
    set("vid", config.videoTrack);
    set("sub-visibility", config.engineDrawsSubtitles ? QStringLiteral("yes") : QStringLiteral("no"));
    // Each cache limit on its own, so one refused value skips no other; reconnects
    // come from the network layer's own option.
    set("demuxer-max-bytes", QStringLiteral("50MiB"));
    set("demuxer-max-back-bytes", QStringLiteral("25MiB"));
    set("stream-lavf-o", QStringLiteral("reconnect=1"));

    const int err = mpv_initialize(h);
    if (err < 0) {
        messages->append(QStringLiteral("Player create failed: ") + QString::fromUtf8(mpv_error_string(err)));
        mpv_destroy(h);
        return nullptr;
    }
    mpv_observe_property(h, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(h, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(h, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kVolume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kTrackList, "track-list", MPV_FORMAT_NODE);
    mpv_observe_property(h, kAid, "aid", MPV_FORMAT_STRING);
    mpv_observe_property(h, kSid, "sid", MPV_FORMAT_STRING);
    mpv_observe_property(h, kSpeed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kSubText, "sub-text", MPV_FORMAT_STRING);
    mpv_observe_property(h, kSubDelay, "sub-delay", MPV_FORMAT_DOUBLE);
    return h;
}

}  // namespace

MpvPlayer::MpvPlayer(const MpvPlayerConfig& config, QObject* parent) : MediaEngine(parent), config_(config) {
    core_ = std::make_shared<MpvCore>();
    QPointer<MpvPlayer> self(this);
    engineThreads().start([self, core = core_, config = config_] {
        QStringList messages;
        core->settle(createEngine(config, &messages));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, core, messages] {
                if (self && self->core_ == core) self->onCreated(messages);
            },
            Qt::QueuedConnection);
        if (core->handle) readEvents(core, self);
    });
}

// The engine's event thread: waits for events and hands them to the window's thread in batches, so
// that thread never waits inside the engine (reading an event can wait for the engine's own lock
// while it decodes). Ends once the player lets go; the last holder of the core destroys it.
void MpvPlayer::readEvents(const std::shared_ptr<MpvCore>& core, QPointer<MpvPlayer> self) {
    while (!core->stopping) {
        std::vector<MpvEvent> batch;
        for (double wait = -1;; wait = 0) {
            mpv_event* e = mpv_wait_event(core->handle, wait);
            if (!e || e->event_id == MPV_EVENT_NONE || core->stopping) break;
            if (e->event_id == MPV_EVENT_SHUTDOWN) return;
            MpvEvent event = readEvent(*e);
            // Only the latest position of a batch matters.
            if (event.id == MPV_EVENT_PROPERTY_CHANGE && event.reply == kTimePos && !batch.empty() &&
                batch.back().id == MPV_EVENT_PROPERTY_CHANGE && batch.back().reply == kTimePos)
                batch.back() = std::move(event);
            else
                batch.push_back(std::move(event));
        }
        if (batch.empty()) continue;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, core, batch = std::move(batch)] {
                if (!self || self->core_ != core) return;
                for (const MpvEvent& event : batch) {
                    if (self->core_ != core) return;  // a handler disposed of the engine
                    self->handleEvent(event);
                }
            },
            Qt::QueuedConnection);
    }
}

MpvPlayer::~MpvPlayer() { dispose(); }

bool MpvPlayer::isCreated() const { return created_; }

void MpvPlayer::onCreated(const QStringList& messages) {
    for (const QString& line : messages) logLine(line);
    if (!core_->handle) {
        core_.reset();
        waiting_.clear();
        failPending(QStringLiteral("the media engine was not created"));
        if (openRequested_) Q_EMIT failed(QStringLiteral("the media engine was not created"));
        return;
    }
    created_ = true;
    // In the order they were given.
    const auto commands = std::exchange(waiting_, {});
    for (const auto& command : commands) command(core_->handle);
}

void MpvPlayer::withEngine(std::function<void(mpv_handle*)> command) {
    if (!core_) return;
    if (created_)
        command(core_->handle);
    else
        waiting_.push_back(std::move(command));
}

void MpvPlayer::handleEvent(const MpvEvent& e) {
    switch (e.id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        switch (e.reply) {
        case kPause: {
            const bool wasPlaying = isPlaying();
            paused_ = e.has && e.flag;
            if (isPlaying() != wasPlaying) Q_EMIT playingChanged(isPlaying());
            break;
        }
        case kPausedForCache: {
            const bool b = e.has && e.flag;
            if (b != buffering_) {
                buffering_ = b;
                Q_EMIT bufferingChanged(b);
            }
            break;
        }
        case kTimePos:
            if (e.has) {
                positionUs_ = qint64(e.number * 1e6);
                Q_EMIT positionChanged(positionUs_);
            }
            break;
        case kDuration: {
            const qint64 d = e.has ? qint64(e.number * 1e6) : 0;
            if (d != durationUs_) {
                durationUs_ = d;
                Q_EMIT durationChanged(d);
            }
            break;
        }
        case kVolume:
            if (e.has) {
                volume_ = e.number;
                Q_EMIT volumeChanged(volume_);
            }
            break;
        case kSpeed:
            if (e.has) {
                rate_ = e.number;
                Q_EMIT rateChanged(rate_);
            }
            break;
        case kSubDelay:
            if (e.has) subtitleDelay_ = e.number;
            break;
        case kSubText: {
            const QString text = e.has ? e.text : QString();
            if (text != subtitleText_) {
                subtitleText_ = text;
                Q_EMIT subtitleTextChanged(text);
            }
            break;
        }
        case kAid:
        case kSid: {
            const QString v = e.has ? e.text : kNoTrackId;
            (e.reply == kAid ? audioActual_ : subtitleActual_) = v;
            Q_EMIT trackSelectionChanged();
            break;
        }
        case kTrackList:
            audio_ = e.audio;
            subtitles_ = e.subtitles;
            Q_EMIT tracksChanged();
            break;
        default: break;
        }
        break;
    case MPV_EVENT_FILE_LOADED: {
        const bool wasPlaying = isPlaying();
        fileLoaded_ = true;
        Q_EMIT fileLoaded();
        if (isPlaying() != wasPlaying) Q_EMIT playingChanged(isPlaying());
        break;
    }
    case MPV_EVENT_END_FILE: {
        const bool wasPlaying = isPlaying();
        fileLoaded_ = false;
        if (isPlaying() != wasPlaying) Q_EMIT playingChanged(false);
        if (e.endReason == MPV_END_FILE_REASON_ERROR)
            Q_EMIT failed(QStringLiteral("The media could not be played: ") +
                          QString::fromUtf8(mpv_error_string(e.endError)));
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY: {
        auto promise = pending_.take(e.reply);
        if (!promise) break;
        if (e.error < 0) promise->setException(std::make_exception_ptr(std::runtime_error(mpv_error_string(e.error))));
        promise->finish();
        break;
    }
    default: break;
    }
}

QFuture<void> MpvPlayer::setAsync(const char* name, const QVariant& value, bool track) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    if (!core_) {
        promise->setException(std::make_exception_ptr(std::runtime_error("the media engine was not created")));
        promise->finish();
        return future;
    }
    const quint64 id = nextReply_++;
    if (track) pending_.insert(id, promise);
    withEngine([this, id, name = QByteArray(name), value, promise, track](mpv_handle* h) {
        const int err = setPropertyAsync(h, id, name.constData(), value);
        if (err < 0) {
            pending_.remove(id);
            promise->setException(std::make_exception_ptr(std::runtime_error(mpv_error_string(err))));
        }
        if (err < 0 || !track) promise->finish();
    });
    return future;
}

QFuture<void> MpvPlayer::setEngineProperty(const QString& name, const QVariant& value) {
    return setAsync(name.toUtf8().constData(), value, true);
}

void MpvPlayer::open(const QString& address, qint64 startUs) {
    const auto checked = checkedHttpAddress(address);
    if (!checked) {
        logLine(QStringLiteral("Player refused an address that is not http(s)"));
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(QStringLiteral("Only http(s) addresses are played")); });
        return;
    }
    if (!core_) {
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(QStringLiteral("the media engine was not created")); });
        return;
    }
    openRequested_ = true;
    // The render API needs its context before the video output opens.
    if (config_.videoOutput == QLatin1String("libmpv") && !renderReady_) {
        pendingUrl_ = *checked;
        pendingStartUs_ = startUs;
        return;
    }
    startLoading(*checked, startUs);
}

void MpvPlayer::startLoading(const QString& url, qint64 startUs) {
    if (!core_) return;
    // The engine opens the file at the start position itself, so its first
    // frame is never shown before a seek. Requests run in the order they are made.
    const QString start = startUs > 0 ? QString::number(double(startUs) / 1e6, 'f', 3) : QStringLiteral("none");
    setAsync("start", start, false);
    withEngine([u = url.toUtf8()](mpv_handle* h) {
        const char* cmd[] = {"loadfile", u.constData(), nullptr};
        mpv_command_async(h, 0, cmd);
    });
}

void MpvPlayer::renderReady() {
    renderReady_ = true;
    if (!pendingUrl_.isEmpty()) {
        const QString url = std::exchange(pendingUrl_, QString());
        startLoading(url, std::exchange(pendingStartUs_, 0));
    }
}

void MpvPlayer::play() { setAsync("pause", false, false); }
void MpvPlayer::pause() { setAsync("pause", true, false); }

void MpvPlayer::seek(qint64 positionUs) {
    // QString::number writes a C-locale decimal, whatever the user's locale.
    withEngine([target = QString::number(double(positionUs) / 1e6, 'f', 6).toUtf8()](mpv_handle* h) {
        const char* cmd[] = {"seek", target.constData(), "absolute", nullptr};
        mpv_command_async(h, 0, cmd);
    });
}

void MpvPlayer::setVolume(double volume) { setAsync("volume", volume, false); }
void MpvPlayer::setRate(double rate) { setAsync("speed", rate, false); }

void MpvPlayer::selectAudioTrack(const QString& id) {
    audioSet_ = id;
    setAsync("aid", id, false);
    Q_EMIT trackSelectionChanged();
}

void MpvPlayer::selectSubtitleTrack(const QString& id) {
    subtitleSet_ = id;
    setAsync("sid", id, false);
    Q_EMIT trackSelectionChanged();
}

QList<MediaTrack> MpvPlayer::audioTracks() const {
    if (audio_.isEmpty()) return {};
    return QList<MediaTrack>{MediaTrack::automatic(), MediaTrack::none()} + audio_;
}

QList<MediaTrack> MpvPlayer::subtitleTracks() const {
    if (subtitles_.isEmpty()) return {};
    return QList<MediaTrack>{MediaTrack::automatic(), MediaTrack::none()} + subtitles_;
}

MediaTrack MpvPlayer::trackById(const QList<MediaTrack>& list, const QString& id) const {
    for (const auto& t : list)
        if (t.id == id) return t;
    return MediaTrack{id, {}, {}};
}

// libmpv reads back an id or "no", never "auto": what was asked for is
// reported, except that "auto" with nothing chosen is reported as "no".
MediaTrack MpvPlayer::audioTrack() const {
    if (audioSet_ == kAutoTrackId && audioActual_ == kNoTrackId && fileLoaded_) return MediaTrack::none();
    return trackById(audio_, audioSet_);
}

MediaTrack MpvPlayer::subtitleTrack() const {
    if (subtitleSet_ == kAutoTrackId && subtitleActual_ == kNoTrackId && fileLoaded_) return MediaTrack::none();
    if (subtitleSet_ == kAutoTrackId) return MediaTrack::automatic();
    return trackById(subtitles_, subtitleSet_);
}

QString MpvPlayer::propertyText(const char* name) const {
    if (!core_ || !created_) return {};
    char* text = mpv_get_property_string(core_->handle, name);
    const QString out = text ? QString::fromUtf8(text) : QString();
    mpv_free(text);
    return out;
}

std::shared_ptr<MediaRenderSource> MpvPlayer::renderSource() {
    if (auto existing = source_.lock()) return existing;
    if (!core_) return nullptr;
    QPointer<MpvPlayer> self(this);
    auto source = std::make_shared<MpvRenderSource>(core_, [self] {
        // Called on the view's render thread: the player goes on on its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self) self->renderReady();
            },
            Qt::QueuedConnection);
    });
    source_ = source;
    return source;
}

void MpvPlayer::failPending(const QString& why) {
    const auto promises = pending_.values();
    pending_.clear();
    for (const auto& p : promises) {
        p->setException(std::make_exception_ptr(std::runtime_error(why.toStdString())));
        p->finish();
    }
}

void MpvPlayer::dispose() {
    if (!core_) return;
    core_->stopping = true;
    if (created_) {
        const char* stop[] = {"stop", nullptr};
        mpv_command_async(core_->handle, 0, stop);
    }
    // The event thread sees `stopping` and lets go; it may be waiting before this thread heard of it.
    if (mpv_handle* h = core_->handleIfSettled()) mpv_wakeup(h);
    // An engine still being made is destroyed by its creating thread's last reference.
    waiting_.clear();
    failPending(QStringLiteral("the media engine was disposed"));
    core_.reset();  // the render source may still hold it; the last one destroys it off this thread
    pendingUrl_.clear();
}

}  // namespace player
