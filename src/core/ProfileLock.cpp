#include "core/ProfileLock.h"

#include <QDir>
#include <QLockFile>

ProfileLock::ProfileLock(QString folder) : folder_(std::move(folder)) {}

ProfileLock::~ProfileLock() = default;

QString ProfileLock::lockPath() const { return QDir(folder_).filePath(kFileName); }

bool ProfileLock::tryAcquire() {
    if (isHeld()) return true;
    // The first start on a new profile creates its folder; a held lock means
    // the folder exists already, so a refused copy creates nothing.
    if (!QDir(folder_).exists() && !QDir().mkpath(folder_)) return false;
    auto lock = std::make_unique<QLockFile>(lockPath());
    // The client holds its lock for hours: only a dead owner makes it stale,
    // never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

bool ProfileLock::isHeld() const { return lock_ && lock_->isLocked(); }
