#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <stdexcept>

// Why the installer could not be fetched or kept.
class InstallerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetches the self-update installer with a short-lived network client of its
// own (no base address, no bearer header, no overall time-out) into a file
// that it creates exclusively. A transfer that receives nothing for the stall
// time-out is abandoned; a failed, stalled or short transfer leaves no file.
class InstallerDownloader {
public:
    static constexpr int kDefaultStallTimeoutMs = 30000;
    using Progress = std::function<void(double share)>;

    explicit InstallerDownloader(int stallTimeoutMs = kDefaultStallTimeoutMs) : stallTimeoutMs_(stallTimeoutMs) {}

    // Downloads `address` (http or https only) to `filePath`, deleting an older
    // file of that name first. `onProgress` gets received / total whenever the
    // total is known and above 0. The future gives `filePath`, or fails with
    // InstallerError.
    QFuture<QString> download(const QString& address, const QString& filePath, Progress onProgress) const;

    int stallTimeoutMs() const { return stallTimeoutMs_; }

private:
    int stallTimeoutMs_;
};

// The client's private folder for installers inside the temporary folder.
QString defaultInstallerFolder();

// Creates `folder` readable only by this user (0700), or checks that an
// existing one is a real folder of this user and narrows it to 0700.
// Answers false (with a reason) when it cannot be made private.
bool preparePrivateFolder(const QString& folder, QString* error = nullptr);
