#pragma once

#include <QString>

// Keeps one running copy of the client per profile folder: every copy loads
// the preferences once and rewrites the whole file on each change, so two
// copies would put back each other's settings and downloads. The lock is the
// kernel's lock on a file in the profile folder (which also names the owner's
// process): it ends with the process however that ends, so a lock left by a
// copy that crashed never stands in the way of the next start, and taking it
// waits for no disk.
class ProfileLock {
public:
    explicit ProfileLock(QString folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // True when this copy now owns the profile. False when another running
    // copy holds it; nothing in the folder is then changed.
    bool tryAcquire();
    bool isHeld() const;
    QString lockPath() const;

    static inline const QString kFileName = QStringLiteral("kavoro.lock");

private:
    QString folder_;
    int fd_ = -1;
};
