#include "core/OnDemandLibrary.h"

#include "core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

struct FileMapping {
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    std::string file;
};

// The mappings of regular files this process holds, as the kernel lists them (no devices, no memory
// files: their pages are no library's).
std::vector<FileMapping> fileMappings() {
    std::vector<FileMapping> out;
#if defined(__linux__)
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return out;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (getline(&line, &capacity, maps) > 0) {
        FileMapping m;
        int fileAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &m.start, &m.end, m.permissions, &fileAt) < 3 ||
            fileAt <= 0)
            continue;
        m.file = line + fileAt;
        while (!m.file.empty() && (m.file.back() == '\n' || m.file.back() == ' ')) m.file.pop_back();
        if (m.file.empty() || m.file[0] != '/' || m.file.rfind("/dev/", 0) == 0 || m.file.rfind("/memfd:", 0) == 0)
            continue;
        out.push_back(std::move(m));
    }
    std::free(line);
    std::fclose(maps);
#endif
    return out;
}

}  // namespace

OnDemandLibrary::OnDemandLibrary(const char* fileName, const char* what) : fileName_(fileName), what_(what) {}

bool OnDemandLibrary::load() {
    std::lock_guard lock(mutex_);
    return loadLocked();
}

bool OnDemandLibrary::loadLocked() {
    if (tried_) return handle_ != nullptr;
    tried_ = true;
    filesBefore_.clear();
    for (FileMapping& m : fileMappings()) filesBefore_.insert(std::move(m.file));
    handle_ = dlopen(fileName_, RTLD_NOW | RTLD_LOCAL);
    loaded_ = handle_ != nullptr;
    if (!handle_) {
        const char* why = dlerror();
        logLine(QString::fromUtf8(what_) + QStringLiteral(" could not be loaded: ") +
                QString::fromUtf8(why ? why : ""));
    }
    return handle_ != nullptr;
}

namespace {

// Bytes of the mappings of files not in `before`.
std::size_t bytesMappedSince(const std::unordered_set<std::string>& before) {
    std::size_t bytes = 0;
    for (const FileMapping& m : fileMappings())
        if (!before.count(m.file)) bytes += m.end - m.start;
    return bytes;
}

}  // namespace

std::size_t OnDemandLibrary::closeIfNeverCalled() {
    std::lock_guard lock(mutex_);
    if (!handle_ || lookedUp_) return 0;
    const std::size_t mapped = bytesMappedSince(filesBefore_);
    loaded_ = false;
    dlclose(handle_);
    handle_ = nullptr;
    tried_ = false;
    const std::size_t left = bytesMappedSince(filesBefore_);
    return mapped > left ? mapped - left : 0;
}

bool OnDemandLibrary::isLoaded() const { return loaded_; }

std::size_t OnDemandLibrary::pageOut() {
    std::size_t bytes = 0;
#if defined(__linux__) && defined(MADV_PAGEOUT)
    std::lock_guard lock(mutex_);
    if (!loaded_) return 0;
    for (const FileMapping& m : fileMappings()) {
        if (filesBefore_.count(m.file)) continue;
        // Unlike dropping the pages, this keeps every page's content, so it is safe on any mapping.
        void* at = reinterpret_cast<void*>(m.start);
        if (madvise(at, m.end - m.start, MADV_PAGEOUT) == 0) bytes += m.end - m.start;
        // The system keeps a page another program maps too, or one it still counts as in use. A library's
        // code is never written (read and execute only): its pages are the file's own, so they can also be
        // dropped from this process, read again from the file when next run.
        if (std::strcmp(m.permissions, "r-xp") == 0) madvise(at, m.end - m.start, MADV_DONTNEED);
    }
#endif
    return bytes;
}

void* OnDemandLibrary::symbol(const char* name) {
    std::lock_guard lock(mutex_);
    if (!loadLocked()) return nullptr;
    // A function handed out is kept by its caller for the rest of the run: the library stays open.
    lookedUp_ = true;
    return dlsym(handle_, name);
}
