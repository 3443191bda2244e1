#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"

#include <random>

using namespace downloads;

using namespace engine_test;

namespace {

// 20 downloads of 8 to 64 MiB (about 700 MiB in all) against a service that cuts
// a fifth of its answers at a random point, with random kills of the workers.
// Each download is resumed like the manager does until it is done; every file
// must then hash like its source and leave no part or plan file behind.
// Sized to finish in about a minute on two cores.
class DownloadSoakTest : public EngineFixture {};

// Each connection is held to 60 MiB/s so that every run lasts long enough on a
// fast machine for its random kill point to be reached.
constexpr qint64 kSoakConnectionRate = 60LL * 1048576;

struct SoakDownload {
    std::string name;
    qint64 size = 0;
    int segments = 1;
    qint64 received = 0;  // as the manager would know it
    int runs = 0;
    int kills = 0;
    bool done = false;
    std::unique_ptr<WorkerRun> run;
    QElapsedTimer sinceStart;
    int killPercent = -1;  // kill this run once it has moved this share of what it had left
    qint64 killAtBytes = -1;  // set from the run's first report
};

TEST_F(DownloadSoakTest, RandomDropsAndKillsStillGiveExactFiles) {
    // The local service's accept queue is short: a burst of connects can wait for a
    // SYN retry (1 s and more). Only drops and kills are under test here.
    DownloadWorkerTimings timings = fastTimings();
    timings.stallTimeoutMs = 10000;
    setDownloadWorkerTimings(timings);
    std::mt19937 rng(20240101);
    std::vector<SoakDownload> downloads(20);
    for (size_t i = 0; i < downloads.size(); ++i) {
        auto& d = downloads[i];
        d.name = "soak" + std::to_string(i) + ".bin";
        d.size = std::uniform_int_distribution<qint64>(8 * 1048576, 64 * 1048576)(rng);
        d.segments = std::uniform_int_distribution<int>(1, 8)(rng);
    }
    const int maxRunning = 4;
    int totalKills = 0;
    QElapsedTimer wall;
    wall.start();

    auto launch = [&](SoakDownload& d) {
        d.run = std::make_unique<WorkerRun>();
        const QString path = target(QString::fromStdString(d.name));
        const qint64 onDisk = QFileInfo::exists(path) ? QFileInfo(path).size() : 0;
        const qint64 startBytes = std::min(onDisk, d.received);
        const std::string query =
            "size=" + std::to_string(d.size) + "&dropRate=20&throttle=" + std::to_string(kSoakConnectionRate);
        d.run->start(params(fileUrl(d.name, query), path, d.segments, startBytes));
        ++d.runs;
        d.sinceStart.start();
        // About half of the runs are killed at a random point of their transfer,
        // measured in bytes so that a fast or a loaded machine kills as often.
        d.killPercent =
            std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? std::uniform_int_distribution<int>(5, 90)(rng) : -1;
        d.killAtBytes = -1;
    };

    while (wall.elapsed() < 150000) {
        int running = 0;
        bool allDone = true;
        for (auto& d : downloads) {
            if (d.done) continue;
            allDone = false;
            if (!d.run) continue;
            ++running;
            for (const auto& m : d.run->eventMaps()) {
                if (text(m, "type") != "progress" && text(m, "type") != "started") continue;
                d.received = num(m, "received");
                if (d.killPercent >= 0 && d.killAtBytes < 0)
                    d.killAtBytes = d.received + (d.size - d.received) * d.killPercent / 100;
            }
            if (d.run->hasFinal()) {
                const auto fin = d.run->finalEvent();
                d.received = num(fin, "received");
                ASSERT_EQ(d.run->finalCount(), 1);
                if (text(fin, "type") == "done") {
                    d.done = true;
                } else {
                    ASSERT_EQ(text(fin, "type"), "failed");
                    const QString error = text(fin, "error");
                    // Only the transient failures of a cut connection are expected here.
                    ASSERT_TRUE(error == DownloadTexts::endedEarly || error == DownloadTexts::offline ||
                                error == DownloadTexts::generic)
                        << error.toStdString() << " " << d.name << " run " << d.runs << " after "
                        << d.sinceStart.elapsed() << " ms";
                }
                d.run.reset();
                --running;
            } else if (d.killAtBytes >= 0 && d.received >= d.killAtBytes) {
                d.run->thread->kill();
                d.run->waitThreadEnd(2000);
                ++d.kills;
                ++totalKills;
                d.run.reset();
                --running;
            }
        }
        if (allDone) break;
        for (auto& d : downloads) {
            if (running >= maxRunning) break;
            if (!d.done && !d.run) {
                ASSERT_LT(d.runs, 60) << d.name;
                launch(d);
                ++running;
            }
        }
        pumpEvents(10);
    }
    for (const auto& d : downloads) ASSERT_TRUE(d.done) << d.name << " after " << d.runs << " runs";
    EXPECT_GT(totalKills, 3);
    for (const auto& d : downloads) {
        const QString path = target(QString::fromStdString(d.name));
        EXPECT_EQ(QFileInfo(path).size(), d.size) << d.name;
        EXPECT_EQ(fileSha(path), expectedSha(d.name, d.size)) << d.name << " segments " << d.segments;
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    EXPECT_TRUE(joinFinishedDownloadWorkers(5000));
    std::cout << "soak: " << wall.elapsed() << " ms, " << totalKills << " kills\n";
}

}  // namespace
