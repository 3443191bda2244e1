// Worker threads taken again by the next download, against the local service.

#include "EngineTestSupport.h"


using namespace engine_test;

namespace {

class WorkerPoolTest : public EngineFixture {
protected:
    // The Range header of each request for /files/<name>, in order.
    std::vector<std::string> rangesAskedFor(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& r : service.requestsTo("/files/" + name)) {
            const auto it = r.headers.find("Range");
            out.push_back(it == r.headers.end() ? std::string() : it->second);
        }
        return out;
    }

    // Downloads one file to its end; answers its final event.
    QVariantMap download(const std::string& name, const std::string& query, int segments = 1) {
        WorkerRun run;
        run.start(params(fileUrl(name, query), target(QString::fromStdString(name)), segments));
        EXPECT_TRUE(run.waitFinal()) << name;
        EXPECT_TRUE(run.waitThreadEnd()) << name;
        return run.finalEvent();
    }
};

}  // namespace

TEST_F(WorkerPoolTest, SmallFilesOneAfterAnotherShareOneThreadAndOneConnection) {
    constexpr int kFiles = 6;
    constexpr qint64 kSize = 100000;
    download("warm.bin", "size=10");  // a thread waiting, as after any earlier download
    FakeFiles::connections(service, true);
    const int startedBefore = downloadWorkerPoolStats().started;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "small" + std::to_string(i) + ".bin";
        const QVariantMap fin = download(name, "size=" + std::to_string(kSize), 8);
        ASSERT_EQ(text(fin, "type"), "done") << text(fin, "error").toStdString();
        EXPECT_EQ(readAll(target(QString::fromStdString(name))), expected(name, kSize));
    }
    EXPECT_EQ(downloadWorkerPoolStats().started, startedBefore);
    EXPECT_EQ(FakeFiles::connections(service), 1);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerPoolTest, ADownloadSpawnedWhileAnotherWaitsGetsAThreadOfItsOwn) {
    auto hold = service.holdRoute("/files/held.bin");
    WorkerRun held;
    held.start(params(fileUrl("held.bin", "size=5000"), target("held.bin")));
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));

    // Ends while the first still waits for its answer.
    WorkerRun other;
    other.start(params(fileUrl("other.bin", "size=5000"), target("other.bin")));
    ASSERT_TRUE(other.waitFinal());
    EXPECT_EQ(text(other.finalEvent(), "type"), "done");
    EXPECT_FALSE(held.hasFinal());
    EXPECT_GE(downloadWorkerPoolStats().alive, 2);

    hold->release();
    ASSERT_TRUE(held.waitFinal());
    EXPECT_EQ(text(held.finalEvent(), "type"), "done");
    EXPECT_EQ(readAll(target("held.bin")), expected("held.bin", 5000));
}

TEST_F(WorkerPoolTest, AKilledDownloadFreesItsThreadForTheNext) {
    auto hold = service.holdRoute("/files/killed.bin");
    WorkerRun killed;
    killed.start(params(fileUrl("killed.bin", "size=5000"), target("killed.bin")));
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    const int started = downloadWorkerPoolStats().started;
    killed.thread->kill();
    EXPECT_TRUE(joinFinishedDownloadWorkers(5000));
    EXPECT_TRUE(killed.waitThreadEnd());
    EXPECT_FALSE(killed.hasFinal());  // a killed download sends nothing more

    const QVariantMap fin = download("after.bin", "size=5000");
    EXPECT_EQ(text(fin, "type"), "done");
    EXPECT_EQ(downloadWorkerPoolStats().started, started);
    hold->release();
}

TEST_F(WorkerPoolTest, AThreadLeftWithoutWorkEnds) {
    DownloadWorkerTimings t = fastTimings();
    t.idleThreadMs = 50;
    setDownloadWorkerTimings(t);
    EXPECT_EQ(text(download("idle.bin", "size=5000"), "type"), "done");
    ASSERT_TRUE(waitUntil([] { return downloadWorkerPoolStats().alive == 0; }, 10000));
    // The next download starts a thread again.
    const int started = downloadWorkerPoolStats().started;
    EXPECT_EQ(text(download("again.bin", "size=5000"), "type"), "done");
    EXPECT_EQ(downloadWorkerPoolStats().started, started + 1);
}

TEST(WorkerPoolTimings, AThreadWaitsSecondsForTheNextDownload) {
    EXPECT_EQ(DownloadWorkerTimings{}.idleThreadMs, 3000);
}

