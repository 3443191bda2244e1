#pragma once

#include "DownloadManagerFakeWorkers.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A manager over fake workers, a temporary preference store and download folder,
// with shortened timings.
class DownloadManagerFixture : public ::testing::Test {
protected:
    static constexpr int kTickMs = 40;
    static constexpr int kRetryMs = 60;

    void SetUp() override { makeManager(); }
    void TearDown() override {
        manager.reset();
        pumpEvents(5);
    }

    void makeManager() {
        manager.reset();
        auto f = std::make_unique<FakeWorkerFactory>();
        factory = f.get();
        manager = std::make_unique<downloads::DownloadManagerService>(
            std::move(f), downloads::DownloadManagerTimings{kTickMs, kRetryMs});
    }

    // Adds a task whose URL ends in ".mp4"; answers its id.
    QString add(const QString& title) {
        EXPECT_TRUE(manager->addDownloadTask(QStringLiteral("http://127.0.0.1:1/files/") + title + ".mp4", title,
                                             QStringLiteral("1080p"), folder()));
        for (const auto& t : manager->downloadTasksSnapshot())
            if (t.title == downloads::DownloadManagerService::sanitizeDownloadName(title)) return t.id;
        return {};
    }

    downloads::DownloadTask task(const QString& id) const {
        return manager->findDownloadTask(id).value_or(downloads::DownloadTask{});
    }
    downloads::DownloadStatus status(const QString& id) const { return task(id).status; }

    // Waits until the task's worker was spawned and answers it.
    FakeWorker* workerOf(const QString& id, int spawns = 1) {
        EXPECT_TRUE(waitUntil([&] { return factory->spawnCount(id) >= spawns; }, 5000)) << id.toStdString();
        return factory->forTask(id);
    }

    // Spawned and its command port handed over.
    FakeWorker* connectedWorker(const QString& id, int spawns = 1) {
        FakeWorker* w = workerOf(id, spawns);
        if (!w) return nullptr;
        w->sendCommandPort(manager.get());
        EXPECT_TRUE(runUntilPostedWorkIsDelivered());  // the manager holds the port before the test sends anything
        return w;
    }

    bool waitStatus(const QString& id, downloads::DownloadStatus s, int ms = 5000) {
        return waitUntil([&] { return status(id) == s; }, ms);
    }

    QString folder() const { return dir.path(); }

    // The target, its metadata file and the one being written, the shared file and two old part files.
    QStringList makeFilesFor(const QString& id) {
        const QString p = task(id).savePath;
        QStringList files = {p, p + ".kvdl", p + ".kvtmp", p + ".part", p + ".part0", p + ".part7"};
        for (const auto& f : files) {
            QFile file(f);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("abc");
        }
        return files;
    }
    static int existing(const QStringList& files) {
        int n = 0;
        for (const auto& f : files) n += QFile::exists(f) ? 1 : 0;
        return n;
    }

    ScopedPreferences prefs;
    QTemporaryDir dir;
    FakeWorkerFactory* factory = nullptr;
    std::unique_ptr<downloads::DownloadManagerService> manager;
};
