#include "features/downloads/manager/DownloadTargetLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace downloads {

namespace {

constexpr int kMaxTaskIdBytes = 256;

std::string readAllFrom(int fd) {
    char buf[kMaxTaskIdBytes];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// The open file is still the one at the path: a run that deletes the file while another
// waits leaves that one holding a lock on a file nobody else will open.
bool stillAtPath(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
        open.st_ino == named.st_ino;
}

}  // namespace

QString DownloadTargetLock::pathFor(const QString& savePath) { return savePath + QStringLiteral(".kvlock"); }

std::unique_ptr<DownloadTargetLock> DownloadTargetLock::take(const QString& savePath, const QString& taskId,
                                                             Refusal* refusal) {
    auto refuse = [refusal](Refusal why) {
        if (refusal) *refusal = why;
        return nullptr;
    };
    if (refusal) *refusal = Refusal::none;
    const std::string path = pathFor(savePath).toStdString();
    for (int tries = 0; tries < 8; ++tries) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        // A folder that takes no file takes no download either; the worker says so.
        if (fd < 0) return std::unique_ptr<DownloadTargetLock>(new DownloadTargetLock(-1, {}));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return refuse(Refusal::busy);
            return std::unique_ptr<DownloadTargetLock>(new DownloadTargetLock(-1, {}));
        }
        if (!stillAtPath(fd, path)) {
            ::close(fd);
            continue;
        }
        const std::string id = taskId.toStdString();
        const std::string named = readAllFrom(fd);
        if (!named.empty() && named != id) {
            ::close(fd);
            return refuse(Refusal::otherTask);
        }
        if (named.empty() && (::pwrite(fd, id.data(), id.size(), 0) != ssize_t(id.size()) || ::fsync(fd) != 0)) {
            // Unnamed, the files still count as this task's; the lock holds all the same.
        }
        return std::unique_ptr<DownloadTargetLock>(new DownloadTargetLock(fd, path));
    }
    return refuse(Refusal::busy);
}

bool DownloadTargetLock::held(const QString& savePath) {
    const int fd = ::open(pathFor(savePath).toStdString().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

std::optional<QString> DownloadTargetLock::owner(const QString& savePath) {
    const int fd = ::open(pathFor(savePath).toStdString().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    const std::string named = readAllFrom(fd);
    ::close(fd);
    if (named.empty()) return std::nullopt;
    return QString::fromStdString(named);
}

void DownloadTargetLock::release(bool keepMark) {
    if (fd_ < 0) return;
    // Deleted while still held: no one finds the file and takes its lock before it goes.
    if (!keepMark && !path_.empty() && stillAtPath(fd_, path_)) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

DownloadTargetLock::~DownloadTargetLock() { release(true); }

}  // namespace downloads
