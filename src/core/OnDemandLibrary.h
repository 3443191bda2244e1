#pragma once

// A shared library the program is not linked against, opened when one of its functions is first
// called: its functions (declared by the library's own headers) are defined by KAVORO_FORWARD as
// forwarders that look the library's function up once. A start that never calls it pays nothing for
// the library and the libraries behind it.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

class OnDemandLibrary {
public:
    // fileName: the library's file name as the loader finds it (its soname); what: how the log names it.
    OnDemandLibrary(const char* fileName, const char* what);
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    // Opens the library (again after close()); true when it is usable. Safe from any thread.
    bool load();
    // Whether the library is open, without opening it or waiting for a load under way.
    bool isLoaded() const;
    // The library's function of that name, the library opened first; null without it.
    void* symbol(const char* name);

    // For when the library's user has gone and it may stay unused for long: closing it once it has run
    // is not safe (its exit handlers and thread-locals), so instead the system is asked to take back the pages of
    // every file mapped since just before it was opened (the library, the libraries behind it and those
    // it opened later, such as a graphics driver). Their content stays: clean pages are read again from
    // the files when next touched, changed ones are kept. Answers the bytes of the mappings handed
    // back; 0 before a load or where the system cannot. Safe from any thread.
    std::size_t pageOut();
    // Closes a library none of whose functions was ever looked up (opened ahead of a use that did not
    // come): nothing of it ran but its loading, so it goes whole, with the libraries behind it that
    // nothing else holds, their changed pages too, which pageOut() cannot hand back. Answers the bytes of
    // the mappings that went; 0 when it was not open or a function of it was looked up (then it stays).
    // The next load() opens it again. Safe from any thread.
    std::size_t closeIfNeverCalled();

private:
    bool loadLocked();

    const char* fileName_;
    const char* what_;
    std::mutex mutex_;  // the handle, its opening, closing and lookups
    void* handle_ = nullptr;
    bool tried_ = false;
    bool lookedUp_ = false;
    std::atomic<bool> loaded_{false};
    std::unordered_set<std::string> filesBefore_;  // mapped before the load; written once, before loaded_
};

// Defines the library function `name` as a forwarder to the one `lookup(#name)` finds. Without the
// library it answers `failed`, as the library answers a call it cannot serve.
#define KAVORO_FORWARD(lookup, ret, name, params, args, failed)                                                        \
    extern "C" ret(name) params {                                                                                      \
        using Fn = ret(*) params;                                                                                      \
        static const Fn fn = reinterpret_cast<Fn>(lookup(#name));                                                      \
        if (!fn) return failed;                                                                                        \
        return fn args;                                                                                                \
    }
#define KAVORO_FORWARD_VOID(lookup, name, params, args)                                                                \
    extern "C" void(name) params {                                                                                     \
        using Fn = void(*) params;                                                                                     \
        static const Fn fn = reinterpret_cast<Fn>(lookup(#name));                                                      \
        if (fn) fn args;                                                                                               \
    }
