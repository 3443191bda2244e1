#pragma once

#include <functional>
#include <QFuture>
#include <QString>
#include <stdexcept>

// Why the installer could not be fetched or kept.
class InstallerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The free bytes of the disk that holds `folder` (0 when unknown).
qint64 freeBytesAt(const QString& folder);

// How large an installer may grow and how much of its disk it may fill.
struct InstallerLimits {
    // An installer is a few hundred megabytes at most; an answer that announces
    // more, or grows beyond the length it announced, is refused.
    qint64 maxBytes = qint64(500) << 20;
    // The download stops before the disk's free space would go under this.
    qint64 reserveBytes = qint64(64) << 20;
    std::function<qint64(const QString& folder)> freeSpace = freeBytesAt;
};

// Fetches the self-update installer with a short-lived network client of its
// own (no base address, no bearer header) into a file that it creates
// exclusively. A transfer that receives nothing for the stall time-out, or
// has not ended by its deadline (an answer that trickles or never ends), is
// abandoned, as is one beyond its limits (InstallerLimits); a failed, stalled,
// oversized or short transfer leaves no file.
class InstallerDownloader {
public:
    static constexpr int kDefaultStallTimeoutMs = 30000;
    // Room for an installer of a few hundred megabytes on a slow line.
    static constexpr int kDefaultDeadlineMs = 30 * 60 * 1000;
    using Progress = std::function<void(double share)>;

    explicit InstallerDownloader(int stallTimeoutMs = kDefaultStallTimeoutMs, int deadlineMs = kDefaultDeadlineMs,
                                 InstallerLimits limits = {})
        : stallTimeoutMs_(stallTimeoutMs), deadlineMs_(deadlineMs), limits_(std::move(limits)) {}

    // Downloads `address` (http or https only) to `filePath`, deleting an older
    // file of that name first. `onProgress` gets received / total whenever the
    // total is known and above 0. The future gives `filePath`, or fails with
    // InstallerError.
    QFuture<QString> download(const QString& address, const QString& filePath, Progress onProgress) const;

    int stallTimeoutMs() const { return stallTimeoutMs_; }
    int deadlineMs() const { return deadlineMs_; }

private:
    int stallTimeoutMs_;
    int deadlineMs_;
    InstallerLimits limits_;
};

// The client's private folder for installers inside the temporary folder.
QString defaultInstallerFolder();

// Creates `folder` readable only by this user (0700), or checks that an
// existing one is a real folder of this user and narrows it to 0700.
// Answers false (with a reason) when it cannot be made private.
bool preparePrivateFolder(const QString& folder, QString* error = nullptr);
