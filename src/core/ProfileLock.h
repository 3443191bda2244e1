#pragma once

#include <memory>
#include <QString>

class QLockFile;

// Keeps one running copy of the client per profile folder: every copy loads
// the preferences once and rewrites the whole file on each change, so two
// copies would put back each other's settings and downloads. The lock is a
// file in the profile folder holding the owner's process id; it is released
// on exit, and a lock left by a copy that crashed (its process is gone) is
// taken over at the next start.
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
    std::unique_ptr<QLockFile> lock_;
};
