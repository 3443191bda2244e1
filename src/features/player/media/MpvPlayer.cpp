#include "features/player/media/MpvPlayer.h"

#include "core/Log.h"
#include "core/WebAddress.h"
#include "features/player/media/MediaRenderSource.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <mutex>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The libmpv handle, shared by the player and its render source. The render
// context must be freed before the core goes, so whoever lets go last destroys
// the core, on a pool thread: terminating can wait for the network.
struct MpvCore {
    mpv_handle* handle = nullptr;
    ~MpvCore() {
        if (!handle) return;
        mpv_handle* h = handle;
        QThreadPool::globalInstance()->start([h] {
            mpv_terminate_destroy(h);
#if defined(__GLIBC__)
            // The engine's frame and cache buffers went back to the heap: hand the pages to the
            // system, so that closing the player gives its memory back.
            malloc_trim(0);
#endif
        });
    }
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
        if (!core_ || !core_->handle) return false;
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
        if (!core_ || !core_->handle) return false;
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
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, pixels},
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

void setOption(mpv_handle* h, const char* name, const QString& value) {
    const int err = mpv_set_option_string(h, name, value.toUtf8().constData());
    if (err < 0)
        logLine(QStringLiteral("Player option error: ") + QString::fromUtf8(name) + QStringLiteral(": ") +
                QString::fromUtf8(mpv_error_string(err)));
}

}  // namespace

MpvPlayer::MpvPlayer(const MpvPlayerConfig& config, QObject* parent) : MediaEngine(parent), config_(config) {
    mpv_handle* h = mpv_create();
    if (!h) {
        logLine(QStringLiteral("Player create failed: libmpv could not be created (LC_NUMERIC must be \"C\")"));
        return;
    }
    core_ = std::make_shared<MpvCore>();
    core_->handle = h;

    setOption(h, "config", QStringLiteral("no"));
    setOption(h, "load-scripts", QStringLiteral("no"));
    setOption(h, "ytdl", QStringLiteral("no"));
    setOption(h, "osc", QStringLiteral("no"));
    setOption(h, "input-default-bindings", QStringLiteral("no"));
    setOption(h, "input-vo-keyboard", QStringLiteral("no"));
    setOption(h, "terminal", QStringLiteral("no"));
    // A seek past the end keeps the file open, so the place reached is still known.
    setOption(h, "keep-open", QStringLiteral("yes"));
    setOption(h, "idle", QStringLiteral("yes"));
    setOption(h, "vo", config_.videoOutput);
    if (!config_.audioOutput.isEmpty()) setOption(h, "ao", config_.audioOutput);
    setOption(h, "hwdec", config_.hwdec);
    setOption(h, "vid", config_.videoTrack);
    setOption(h, "sub-visibility", config_.engineDrawsSubtitles ? QStringLiteral("yes") : QStringLiteral("no"));
    // Each cache limit on its own, so one refused value skips no other; reconnects
    // come from the network layer's own option.
    setOption(h, "demuxer-max-bytes", QStringLiteral("50MiB"));
    setOption(h, "demuxer-max-back-bytes", QStringLiteral("25MiB"));
    setOption(h, "stream-lavf-o", QStringLiteral("reconnect=1"));

    const int err = mpv_initialize(h);
    if (err < 0) {
        logLine(QStringLiteral("Player create failed: ") + QString::fromUtf8(mpv_error_string(err)));
        core_.reset();
        return;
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
    mpv_set_wakeup_callback(h, &MpvPlayer::wakeUp, this);
}

MpvPlayer::~MpvPlayer() { dispose(); }

bool MpvPlayer::isCreated() const { return core_ && core_->handle; }

void MpvPlayer::wakeUp(void* self) {
    // Any libmpv thread. One queued drain at a time; the callback is removed
    // (under libmpv's lock) before this object goes.
    auto* p = static_cast<MpvPlayer*>(self);
    if (p->drainQueued_.exchange(true)) return;
    QMetaObject::invokeMethod(p, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    drainQueued_ = false;
    while (core_) {
        mpv_event* e = mpv_wait_event(core_->handle, 0);
        if (!e || e->event_id == MPV_EVENT_NONE) break;
        handleEvent(e);
    }
}

void MpvPlayer::handleEvent(void* raw) {
    auto* e = static_cast<mpv_event*>(raw);
    switch (e->event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        auto* p = static_cast<mpv_event_property*>(e->data);
        const bool has = p->format != MPV_FORMAT_NONE && p->data;
        switch (e->reply_userdata) {
        case kPause: {
            const bool wasPlaying = isPlaying();
            paused_ = has && *static_cast<int*>(p->data) != 0;
            if (isPlaying() != wasPlaying) Q_EMIT playingChanged(isPlaying());
            break;
        }
        case kPausedForCache: {
            const bool b = has && *static_cast<int*>(p->data) != 0;
            if (b != buffering_) {
                buffering_ = b;
                Q_EMIT bufferingChanged(b);
            }
            break;
        }
        case kTimePos:
            if (has) {
                positionUs_ = qint64(*static_cast<double*>(p->data) * 1e6);
                Q_EMIT positionChanged(positionUs_);
            }
            break;
        case kDuration: {
            const qint64 d = has ? qint64(*static_cast<double*>(p->data) * 1e6) : 0;
            if (d != durationUs_) {
                durationUs_ = d;
                Q_EMIT durationChanged(d);
            }
            break;
        }
        case kVolume:
            if (has) {
                volume_ = *static_cast<double*>(p->data);
                Q_EMIT volumeChanged(volume_);
            }
            break;
        case kSpeed:
            if (has) {
                rate_ = *static_cast<double*>(p->data);
                Q_EMIT rateChanged(rate_);
            }
            break;
        case kSubDelay:
            if (has) subtitleDelay_ = *static_cast<double*>(p->data);
            break;
        case kSubText: {
            const QString text = has ? QString::fromUtf8(*static_cast<char**>(p->data)) : QString();
            if (text != subtitleText_) {
                subtitleText_ = text;
                Q_EMIT subtitleTextChanged(text);
            }
            break;
        }
        case kAid:
        case kSid: {
            const QString v = has ? QString::fromUtf8(*static_cast<char**>(p->data)) : kNoTrackId;
            (e->reply_userdata == kAid ? audioActual_ : subtitleActual_) = v;
            Q_EMIT trackSelectionChanged();
            break;
        }
        case kTrackList: {
            audio_.clear();
            subtitles_.clear();
            if (has && p->format == MPV_FORMAT_NODE) {
                const mpv_node* list = static_cast<mpv_node*>(p->data);
                if (list->format == MPV_FORMAT_NODE_ARRAY) {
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
                            audio_.append(t);
                        else if (type == QLatin1String("sub"))
                            subtitles_.append(t);
                    }
                }
            }
            Q_EMIT tracksChanged();
            break;
        }
        default: break;
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED: {
        const bool wasPlaying = isPlaying();
        fileLoaded_ = true;
        Q_EMIT fileLoaded();
        if (isPlaying() != wasPlaying) Q_EMIT playingChanged(isPlaying());
        break;
    }
    case MPV_EVENT_END_FILE: {
        auto* end = static_cast<mpv_event_end_file*>(e->data);
        const bool wasPlaying = isPlaying();
        fileLoaded_ = false;
        if (isPlaying() != wasPlaying) Q_EMIT playingChanged(false);
        if (end && end->reason == MPV_END_FILE_REASON_ERROR)
            Q_EMIT failed(QStringLiteral("The media could not be played: ") +
                          QString::fromUtf8(mpv_error_string(end->error)));
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY: {
        auto promise = pending_.take(e->reply_userdata);
        if (!promise) break;
        if (e->error < 0)
            promise->setException(std::make_exception_ptr(std::runtime_error(mpv_error_string(e->error))));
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
    int err = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = value.toDouble();
        err = mpv_set_property_async(core_->handle, id, name, MPV_FORMAT_DOUBLE, &d);
        break;
    }
    case QMetaType::Bool: {
        int f = value.toBool() ? 1 : 0;
        err = mpv_set_property_async(core_->handle, id, name, MPV_FORMAT_FLAG, &f);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        int64_t n = value.toLongLong();
        err = mpv_set_property_async(core_->handle, id, name, MPV_FORMAT_INT64, &n);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        const char* s = text.constData();
        err = mpv_set_property_async(core_->handle, id, name, MPV_FORMAT_STRING, &s);
        break;
    }
    }
    if (err < 0) {
        promise->setException(std::make_exception_ptr(std::runtime_error(mpv_error_string(err))));
        promise->finish();
        return future;
    }
    if (track)
        pending_.insert(id, promise);
    else
        promise->finish();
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
    const QByteArray u = url.toUtf8();
    const char* cmd[] = {"loadfile", u.constData(), nullptr};
    mpv_command_async(core_->handle, 0, cmd);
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
    if (!core_) return;
    // QString::number writes a C-locale decimal, whatever the user's locale.
    const QByteArray target = QString::number(double(positionUs) / 1e6, 'f', 6).toUtf8();
    const char* cmd[] = {"seek", target.constData(), "absolute", nullptr};
    mpv_command_async(core_->handle, 0, cmd);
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
    if (!core_) return {};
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
    mpv_set_wakeup_callback(core_->handle, nullptr, nullptr);  // waits for a running callback
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(core_->handle, 0, stop);
    failPending(QStringLiteral("the media engine was disposed"));
    core_.reset();  // the render source may still hold it; the last one destroys it off this thread
    pendingUrl_.clear();
}
