#include "core/OnDemandLibrary.h"

#include "core/Log.h"

#include <dlfcn.h>

OnDemandLibrary::OnDemandLibrary(const char* fileName, const char* what) : fileName_(fileName), what_(what) {}

bool OnDemandLibrary::load() {
    std::call_once(once_, [this] {
        handle_ = dlopen(fileName_, RTLD_NOW | RTLD_LOCAL);
        loaded_ = handle_ != nullptr;
        if (!handle_) {
            const char* why = dlerror();
            logLine(QString::fromUtf8(what_) + QStringLiteral(" could not be loaded: ") +
                    QString::fromUtf8(why ? why : ""));
        }
    });
    return handle_ != nullptr;
}

bool OnDemandLibrary::isLoaded() const { return loaded_; }

void* OnDemandLibrary::symbol(const char* name) { return load() ? dlsym(handle_, name) : nullptr; }
