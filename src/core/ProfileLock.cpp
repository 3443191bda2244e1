#include "core/ProfileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock's file at `path` is still the one `fd` holds: a holder that just let go removed it, and a
// lock on the removed file would guard nothing.
bool stillThePath(int fd, const QByteArray& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino;
}

}  // namespace

ProfileLock::ProfileLock(QString folder) : folder_(std::move(folder)) {}

ProfileLock::~ProfileLock() {
    if (fd_ < 0) return;
    // Removed while still held, so that no one takes the file it names as it goes.
    ::unlink(QFile::encodeName(lockPath()).constData());
    ::close(fd_);
}

QString ProfileLock::lockPath() const { return QDir(folder_).filePath(kFileName); }

bool ProfileLock::tryAcquire() {
    if (isHeld()) return true;
    // The first start on a new profile creates its folder; a held lock means
    // the folder exists already, so a refused copy creates nothing.
    if (!QDir(folder_).exists() && !QDir().mkpath(folder_)) return false;
    const QByteArray path = QFile::encodeName(lockPath());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        if (!stillThePath(fd, path)) {
            ::close(fd);
            continue;
        }
        // The owner in the lines Qt's lock files hold (process id, program, host), so that an older copy of the client,
        // which reads them, sees a live owner too; the kernel's lock is what holds, the text only names it.
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
            QSysInfo::machineHostName().toUtf8() + '\n';
        [[maybe_unused]] const bool named =
            ::ftruncate(fd, 0) == 0 && ::write(fd, owner.constData(), size_t(owner.size())) == owner.size();
        fd_ = fd;
        return true;
    }
    return false;
}

bool ProfileLock::isHeld() const { return fd_ >= 0; }
