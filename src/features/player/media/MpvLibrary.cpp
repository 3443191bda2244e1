#include "features/player/media/MpvLibrary.h"

#include "core/OnDemandLibrary.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/EngineThreads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

#include <mpv/client.h>
#include <mpv/render.h>

namespace player {

namespace {

OnDemandLibrary& mpvLibrary() {
    static auto* library = new OnDemandLibrary(KAVORO_MPV_LIBRARY, "Player library");
    return *library;
}

void* mpvSymbol(const char* name) { return mpvLibrary().symbol(name); }

std::atomic<std::size_t> bytesHandedBack{0};
std::atomic<bool> preloadStarted{false};

// Engines made and not yet destroyed, and every engine made so far: the library's pages go back to the
// system once none is left and none was made for a while.
std::atomic<int> liveEngines{0};
std::atomic<quint64> enginesMade{0};

// From any thread: once no engine was alive or made for PlayerTimings::libraryPagesReleaseMs, the
// library's pages go back to the system.
void releaseLibraryPagesOnceUnused() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const quint64 made = enginesMade;
    const auto unused = [made] { return enginesMade == made && liveEngines == 0; };
    QMetaObject::invokeMethod(
        app,
        [unused] {
            QTimer::singleShot(playerTimings().libraryPagesReleaseMs, QCoreApplication::instance(), [unused] {
                if (!unused()) return;  // a player opened meanwhile
                engineThreads().start([unused] {
                    if (unused()) releaseMpvLibraryPages();
                });
            });
        },
        Qt::QueuedConnection);
}

}  // namespace

void countMpvEngineMade() {
    ++liveEngines;
    ++enginesMade;
}

void countMpvEngineGone() {
    if (--liveEngines == 0) releaseLibraryPagesOnceUnused();
}

bool loadMpvLibrary() { return mpvLibrary().load(); }

std::size_t releaseMpvLibraryPages() {
    // Opened ahead for a page left without a play, and never called: it goes whole, and a later page
    // opens it ahead again.
    std::size_t bytes = mpvLibrary().closeIfNeverCalled();
    if (bytes > 0)
        preloadStarted = false;
    else
        bytes = mpvLibrary().pageOut();
    bytesHandedBack += bytes;
    return bytes;
}

std::size_t mpvLibraryBytesHandedBack() { return bytesHandedBack; }

bool isMpvLibraryLoaded() { return mpvLibrary().isLoaded(); }

void preloadMpvLibrary() {
    // Called on every hover of a play control: one load is started, later calls cost an atomic read.
    if (preloadStarted.exchange(true)) return;
    engineThreads().start([] { loadMpvLibrary(); });
}

void preloadMpvLibraryAfterPageStart(QObject* page) {
    QTimer::singleShot(playerTimings().libraryLoadAfterPageMs, page, [] { preloadMpvLibrary(); });
    // A page left without a play hands the library's pages back as a closed player does.
    QObject::connect(page, &QObject::destroyed, [] {
        if (liveEngines == 0) releaseLibraryPagesOnceUnused();
    });
}

}  // namespace player

// The library's entry points keep their C names, outside our namespace.
// Each forwarder looks its function up once; without the library it answers as the engine answers a
// call it cannot serve (an error code, a null handle), which the player already handles.
#define KAVORO_MPV_FORWARD(...) KAVORO_FORWARD(player::mpvSymbol, __VA_ARGS__)
#define KAVORO_MPV_FORWARD_VOID(...) KAVORO_FORWARD_VOID(player::mpvSymbol, __VA_ARGS__)

KAVORO_MPV_FORWARD(unsigned long, mpv_client_api_version, (void), (), 0)
KAVORO_MPV_FORWARD(const char*, mpv_error_string, (int error), (error), "library not loaded")
KAVORO_MPV_FORWARD_VOID(mpv_free, (void* data), (data))
KAVORO_MPV_FORWARD(mpv_handle*, mpv_create, (void), (), nullptr)
KAVORO_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD_VOID(mpv_destroy, (mpv_handle * ctx), (ctx))
KAVORO_MPV_FORWARD_VOID(mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
KAVORO_MPV_FORWARD_VOID(mpv_free_node_contents, (mpv_node * node), (node))
KAVORO_MPV_FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char* name, const char* data),
                   (ctx, name, data), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_command_node, (mpv_handle * ctx, mpv_node* args, mpv_node* result), (ctx, args, result),
                   MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_command_string, (mpv_handle * ctx, const char* args), (ctx, args), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply_userdata, const char** args),
                   (ctx, reply_userdata, args), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply_userdata, mpv_node* args),
                   (ctx, reply_userdata, args), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD_VOID(mpv_abort_async_command, (mpv_handle * ctx, uint64_t reply_userdata), (ctx, reply_userdata))
KAVORO_MPV_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_set_property_string, (mpv_handle * ctx, const char* name, const char* data),
                   (ctx, name, data), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_set_property_async,
                   (mpv_handle * ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data),
                   (ctx, reply_userdata, name, format, data), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(char*, mpv_get_property_string, (mpv_handle * ctx, const char* name), (ctx, name), nullptr)
KAVORO_MPV_FORWARD(int, mpv_get_property_async,
                   (mpv_handle * ctx, uint64_t reply_userdata, const char* name, mpv_format format),
                   (ctx, reply_userdata, name, format), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_observe_property,
                   (mpv_handle * mpv, uint64_t reply_userdata, const char* name, mpv_format format),
                   (mpv, reply_userdata, name, format), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle * mpv, uint64_t registered_reply_userdata),
                   (mpv, registered_reply_userdata), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(const char*, mpv_event_name, (mpv_event_id event), (event), "")
KAVORO_MPV_FORWARD(int, mpv_request_event, (mpv_handle * ctx, mpv_event_id event, int enable), (ctx, event, enable),
                   MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char* min_level), (ctx, min_level),
                   MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(mpv_event*, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), nullptr)
KAVORO_MPV_FORWARD_VOID(mpv_wakeup, (mpv_handle * ctx), (ctx))
KAVORO_MPV_FORWARD_VOID(mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void* d), void* d), (ctx, cb, d))
KAVORO_MPV_FORWARD_VOID(mpv_wait_async_requests, (mpv_handle * ctx), (ctx))
KAVORO_MPV_FORWARD(int, mpv_render_context_create,
                   (mpv_render_context * *res, mpv_handle* mpv, mpv_render_param* params), (res, mpv, params),
                   MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_render_context_set_parameter, (mpv_render_context * ctx, mpv_render_param param),
                   (ctx, param), MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD(int, mpv_render_context_get_info, (mpv_render_context * ctx, mpv_render_param param), (ctx, param),
                   MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD_VOID(mpv_render_context_set_update_callback,
                        (mpv_render_context * ctx, mpv_render_update_fn callback, void* callback_ctx),
                        (ctx, callback, callback_ctx))
KAVORO_MPV_FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context * ctx), (ctx), 0)
KAVORO_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param* params), (ctx, params),
                   MPV_ERROR_UNINITIALIZED)
KAVORO_MPV_FORWARD_VOID(mpv_render_context_report_swap, (mpv_render_context * ctx), (ctx))
KAVORO_MPV_FORWARD_VOID(mpv_render_context_free, (mpv_render_context * ctx), (ctx))
