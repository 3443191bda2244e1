#pragma once

// Which download works on a target, across processes: the target's ".kvlock" file
// names the task whose files lie there, and an advisory lock on it (flock) is held
// for a worker's whole run. Two clients on one download folder (two profiles, two
// users) so never write one file, nor take or delete each other's files. Files of
// earlier versions have no such file: they count as the task's own, as before.

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace downloads {

class DownloadTargetLock {
public:
    enum class Refusal { none, busy, otherTask };

    // Takes the lock of the task's target and names the task in it. Null (and why in
    // *refusal) when another run holds it, or when the files there are another task's.
    static std::unique_ptr<DownloadTargetLock> take(const QString& savePath, const QString& taskId,
                                                    Refusal* refusal = nullptr);
    // Whether a run holds the target's lock now (this process's own runs included).
    static bool held(const QString& savePath);
    // The task the lock file names; none without one.
    static std::optional<QString> owner(const QString& savePath);
    static QString pathFor(const QString& savePath);

    // Releases the lock. The file keeps naming the task while its files say it is unfinished;
    // without them (a finished film, a run that kept nothing) it goes.
    void release(bool keepMark);
    ~DownloadTargetLock();  // releases the lock; the file stays
    DownloadTargetLock(const DownloadTargetLock&) = delete;
    DownloadTargetLock& operator=(const DownloadTargetLock&) = delete;

private:
    DownloadTargetLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

}  // namespace downloads
