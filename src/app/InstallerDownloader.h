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

// Fetches the self-update installer with a short-lived network client of its
// own (no base address, no bearer header) into a file that it creates
// exclusively. A transfer that receives nothing for the stall time-out, or
// has not ended by its deadline (an answer that trickles or never ends), is
// abandoned; a failed, stalled or short transfer leaves no file.
class InstallerDownloader {
public:
    static constexpr int kDefaultStallTimeoutMs = 30000;
    // Room for an installer of a few hundred megabytes on a slow line.
    static constexpr int kDefaultDeadlineMs = 30 * 60 * 1000;
    using Progress = std::function<void(double share)>;

    explicit InstallerDownloader(int stallTimeoutMs = kDefaultStallTimeoutMs, int deadlineMs = kDefaultDeadlineMs)
        : stallTimeoutMs_(stallTimeoutMs), deadlineMs_(deadlineMs) {}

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
};

// The client's private folder for installers inside the temporary folder.
QString defaultInstallerFolder();

// Creates `folder` readable only by this user (0700), or checks that an
// existing one is a real folder of this user and narrows it to 0700.
// Answers false (with a reason) when it cannot be made private.
bool preparePrivateFolder(const QString& folder, QString* error = nullptr);
