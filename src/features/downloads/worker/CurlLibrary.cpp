/*
 * Opens libcurl at run time and defines the curl functions used by the program as forwarders to
 * it, so callers use the ordinary curl API. loadCurlLibrary() opens the library and runs its
 * global setup once. Each forwarder gets its function by name through curlSymbol(). The two
 * variadic ones at the end are written out by hand, because their argument has to be read with a
 * type before it can be passed on.
 */
#include "features/downloads/worker/CurlLibrary.h"

#include "core/OnDemandLibrary.h"

#include <cstdarg>
#include <curl/curl.h>
#include <mutex>

namespace downloads {

namespace {

// The static is made on the first call, and C++ guarantees that threads arriving together get the
// same object.
OnDemandLibrary& curlLibrary() {
    // Never destroyed: transfers may still be cleaned up while the program exits.
    static auto* library = new OnDemandLibrary(KAVORO_CURL_LIBRARY, "Transfer library");
    return *library;
}

// The forwarders stand outside the namespace but in the same source file, so they reach this
// function as downloads::curlSymbol despite the unnamed namespace.
void* curlSymbol(const char* name) { return curlLibrary().symbol(name); }

}  // namespace

// Threads that arrive during the setup wait in call_once and then read the finished result. A
// failure is remembered as well: later calls return false without trying again. load() comes first
// because curl_global_init is itself a forwarder into the library.
bool loadCurlLibrary() {
    static bool usable = false;
    static std::once_flag once;
    // Set up once before any transfer, on whichever thread needs it first.
    std::call_once(once, [] { usable = curlLibrary().load() && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return usable;
}

}  // namespace downloads

// The library's entry points keep their C names, outside our namespace.

KAVORO_FORWARD(downloads::curlSymbol, CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
KAVORO_FORWARD(downloads::curlSymbol, CURL*, curl_easy_init, (void), (), nullptr)
KAVORO_FORWARD_VOID(downloads::curlSymbol, curl_easy_cleanup, (CURL * curl), (curl))
KAVORO_FORWARD(downloads::curlSymbol, CURLcode, curl_easy_pause, (CURL * curl, int bitmask), (curl, bitmask),
               CURLE_FAILED_INIT)
KAVORO_FORWARD(downloads::curlSymbol, const char*, curl_easy_strerror, (CURLcode code), (code),
               "transfer library not loaded")
KAVORO_FORWARD_VOID(downloads::curlSymbol, curl_free, (void* p), (p))
KAVORO_FORWARD(downloads::curlSymbol, curl_slist*, curl_slist_append, (curl_slist * list, const char* data),
               (list, data), nullptr)
KAVORO_FORWARD_VOID(downloads::curlSymbol, curl_slist_free_all, (curl_slist * list), (list))
KAVORO_FORWARD(downloads::curlSymbol, CURLM*, curl_multi_init, (void), (), nullptr)
KAVORO_FORWARD(downloads::curlSymbol, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy),
               CURLM_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy),
               CURLM_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running),
               CURLM_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLMcode, curl_multi_poll,
               (CURLM * multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready),
               (multi, extra, extraCount, timeoutMs, ready), CURLM_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left),
               nullptr)
KAVORO_FORWARD(downloads::curlSymbol, CURLU*, curl_url, (void), (), nullptr)
KAVORO_FORWARD_VOID(downloads::curlSymbol, curl_url_cleanup, (CURLU * url), (url))
KAVORO_FORWARD(downloads::curlSymbol, CURLUcode, curl_url_get,
               (CURLU * url, CURLUPart what, char** part, unsigned int flags), (url, what, part, flags),
               CURLUE_BAD_HANDLE)
KAVORO_FORWARD(downloads::curlSymbol, CURLUcode, curl_url_set,
               (CURLU * url, CURLUPart what, const char* part, unsigned int flags), (url, what, part, flags),
               CURLUE_BAD_HANDLE)

// The option's one argument is read as the library reads it: a long, a pointer (object, text or
// function) or a file offset, by the option's number range.
extern "C" CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
    using Fn = CURLcode (*)(CURL*, CURLoption, ...);
    // Looked up on the first call only, and a null result is kept too. The parentheses around the
    // function's name above keep curl.h's macro of the same name from expanding there.
    static const Fn fn = reinterpret_cast<Fn>(downloads::curlSymbol("curl_easy_setopt"));
    if (!fn) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    // CURLOPT_TIMEOUT (13) is below 10000 and read as a long, CURLOPT_RESUME_FROM_LARGE (30116) as
    // a curl_off_t. CURLOPT_URL (10002), CURLOPT_WRITEFUNCTION (20011) and the blob options from
    // 40000 on are read as pointers. Reading the wrong type would be undefined behaviour, most
    // visibly where long and curl_off_t differ in size.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = fn(curl, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = fn(curl, option, va_arg(args, curl_off_t));
    else
        result = fn(curl, option, va_arg(args, void*));
    va_end(args);
    return result;
}

// Every answer is written through the one pointer passed.
extern "C" CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
    using Fn = CURLcode (*)(CURL*, CURLINFO, ...);
    static const Fn fn = reinterpret_cast<Fn>(downloads::curlSymbol("curl_easy_getinfo"));
    if (!fn) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    // The caller's pointer may be a long*, a char** or another type depending on info. It is
    // passed on untouched, so its type doesn't matter here.
    void* out = va_arg(args, void*);
    va_end(args);
    return fn(curl, info, out);
}
