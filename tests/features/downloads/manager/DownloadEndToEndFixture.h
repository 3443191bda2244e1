/*
 * Checks real downloads by SHA-256: the expected hash is worked out from a file's name, version
 * and size, the actual one from the bytes on disk. The fixture starts the local service, shortens
 * the global worker timings and then builds the manager on top. Teardown runs in reverse.
 */
#pragma once

// A manager over real worker threads, in throw-away preferences and folder,
// against a running local service.

#include "FakeFiles.h"
#include "FakeService.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace end_to_end {
inline QByteArray sha(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

inline QByteArray expectedSha(FakeService& fs, const std::string& name, qint64 size) {
    const auto seed = FakeFiles::contentSeed(name, 0, FakeFiles::version(fs, name));
    return sha(QByteArray::fromStdString(FakeFiles::bytes(seed, 0, size_t(size))));
}

inline QByteArray fileSha(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty hash, which equals no SHA-256, so the caller's
    // comparison fails.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Changes process-wide timings, so the old values are saved first and put back on destruction for
// the tests that follow.
struct FastWorkerTimings {
    FastWorkerTimings() : saved(downloads::downloadWorkerTimings()) {
        downloads::DownloadWorkerTimings t = saved;
        t.progressIntervalMs = 40;
        t.watchdogIntervalMs = 100;
        t.stallTimeoutMs = 2000;
        t.segmentRetryDelayMs = 40;
        t.connectTimeoutMs = 3000;
        downloads::setDownloadWorkerTimings(t);
    }
    ~FastWorkerTimings() { downloads::setDownloadWorkerTimings(saved); }
    downloads::DownloadWorkerTimings saved;
};

// Real worker threads in throw-away preferences and folder, against a running local service.
class DownloadManagerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(port, 0); }

    ScopedPreferences prefs;
    QTemporaryDir dir;
    FastWorkerTimings timings;
    FakeService fs;
    // Declaration order matters: the service starts before its URL is read, and the manager is
    // destroyed before the service, timings and folder it depends on.
    const int port = fs.start();
    const QString base = QString::fromStdString(fs.baseUrl());
    downloads::DownloadManagerService manager{downloads::makeThreadWorkerFactory(),
                                              downloads::DownloadManagerTimings{50, 100}};
};
}  // namespace end_to_end
