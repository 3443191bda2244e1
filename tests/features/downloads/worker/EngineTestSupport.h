/*
 * WorkerRun spawns a worker, hands it two ports and stores what comes back; EngineFixture supplies
 * the service, the folder, the timings and the helpers that compare files on disk with generated
 * bytes. A test builds its input with fileUrl() and params(), passes it to start() and then blocks
 * in one of the wait methods, which look through the stored messages until a condition holds or
 * time runs out. A run should be a local of the test body, so that its destructor kills the worker
 * before TearDown() stops the service.
 */
#pragma once

// Runs real worker threads against the local service's generated files and
// collects their events on the main thread.

#include "FakeFiles.h"
#include "FakeService.h"
#include "features/downloads/ports/MessagePort.h"
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "features/downloads/worker/SegmentFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace engine_test {

// Short timings for the tests; the real values are checked in one test of their own.
inline downloads::DownloadWorkerTimings fastTimings() {
    // Fields not set below keep their defaults; idleThreadMs is one of them, so a finished thread
    // still waits its normal time for more work.
    downloads::DownloadWorkerTimings t;
    t.progressIntervalMs = 40;
    t.watchdogIntervalMs = 100;
    // Above the 1 s SYN retry that a burst of connects to the local service can meet.
    t.stallTimeoutMs = 2500;
    t.segmentRetryDelayMs = 40;
    t.connectTimeoutMs = 3000;
    return t;
}

// A missing key gives an empty string here, and 0 from num(), so an absent field cannot be told
// from an empty or zero one.
inline QString text(const QVariantMap& m, const char* key) { return m.value(QString::fromLatin1(key)).toString(); }
inline qint64 num(const QVariantMap& m, const char* key) { return m.value(QString::fromLatin1(key)).toLongLong(); }

// One worker thread and what it sent.
class WorkerRun {
public:
    WorkerRun() = default;
    ~WorkerRun() {
        // The thread is null when start() was never called or the spawn failed. The ports are
        // closed while `messages` still exists, because their listeners write to it through the
        // captured this.
        if (thread) thread->kill();
        events.close();
        commandBack.close();
    }

    void start(downloads::WorkerSpawnParams p) {
        // The parameters are taken by value, so filling in this run's ports leaves the caller's
        // copy unchanged.
        p.eventPort = events.sendPort();
        p.commandPort = commandBack.sendPort();
        startWith(downloads::makeWorkerSpawnMessage(p));
    }

    void startWith(const QVariantMap& message) {
        // Both listeners are in place before the spawn, so nothing the worker sends early is
        // missed.
        events.listen(&context, [this](const QVariant& v) { messages.push_back(v); });
        commandBack.listen(&context, [this](const QVariant& v) {
            // A port arriving here is the one command() later writes to. Every message is counted,
            // whether it is a port or not.
            if (downloads::isSendPort(v)) workerPort = downloads::toSendPort(v);
            ++commandPortMessages;
        });
        QString error;
        thread = downloads::DownloadWorkerThread::spawn(message, events.sendPort(), &error);
        // A failed ASSERT leaves only this method, not the test. The test runs on with a null
        // thread, which waitThreadEnd() reports as false.
        ASSERT_TRUE(thread) << error.toStdString();
    }

    std::vector<QVariantMap> eventMaps() const {
        // Messages that are not maps stay in `messages` only. The list form of a crash report is
        // therefore no final event, and waitFinal() does not stop at one.
        std::vector<QVariantMap> out;
        for (const auto& v : messages)
            if (v.typeId() == QMetaType::QVariantMap) out.push_back(v.toMap());
        return out;
    }
    std::vector<QVariantMap> eventsOfType(const QString& type) const {
        std::vector<QVariantMap> out;
        for (const auto& m : eventMaps())
            if (text(m, "type") == type) out.push_back(m);
        return out;
    }
    static bool isFinal(const QVariantMap& m) {
        const QString t = text(m, "type");
        return t == QLatin1String("done") || t == QLatin1String("paused") || t == QLatin1String("failed");
    }
    int finalCount() const {
        // Counts all final events, so a test can also check that a run sent just one.
        int n = 0;
        for (const auto& m : eventMaps()) n += isFinal(m);
        return n;
    }
    bool hasFinal() const { return finalCount() > 0; }
    QVariantMap finalEvent() const {
        // The first final event wins; with none yet the result is an empty map.
        for (const auto& m : eventMaps())
            if (isFinal(m)) return m;
        return {};
    }
    bool waitFinal(int ms = 15000) {
        return waitUntil([&] { return hasFinal(); }, ms);
    }
    bool waitEvent(const QString& type, int ms = 15000) {
        return waitUntil([&] { return !eventsOfType(type).empty(); }, ms);
    }
    // A progress report with more than `bytes` received.
    bool waitProgressAbove(qint64 bytes, int ms = 15000) {
        // Looks at every report so far, so one that came before the call also counts. The bound is
        // strict: exactly `bytes` received is not enough.
        return waitUntil(
            [&] {
                for (const auto& m : eventsOfType(QStringLiteral("progress")))
                    if (num(m, "received") > bytes) return true;
                return false;
            },
            ms);
    }
    // After the final event the thread must end by itself.
    bool waitThreadEnd(int ms = 5000) { return thread && thread->waitEnded(ms); }

    void command(const QString& c) {
        // The worker's port is known only after it has come over commandBack, so a command given
        // right after start() has to wait for it.
        ASSERT_TRUE(waitUntil([&] { return workerPort.isValid(); }, 5000));
        workerPort.send(c);
    }

    // Declared first and so destroyed last: it outlives the ports that listen with it.
    QObject context;
    downloads::ReceivePort events;
    downloads::ReceivePort commandBack;
    downloads::SendPort workerPort;
    int commandPortMessages = 0;
    std::vector<QVariant> messages;
    std::unique_ptr<downloads::DownloadWorkerThread> thread;
};

// A local service with the file routes, a download folder and fast timings.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The timings are shared by the whole process, so the old ones are kept for TearDown()
        // before they are replaced.
        saved = downloads::downloadWorkerTimings();
        downloads::setDownloadWorkerTimings(fastTimings());
        ASSERT_GT(service.start(), 0);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        downloads::setDownloadWorkerTimings(saved);
        downloads::closeIdleDownloadConnections();  // the service's stop would wait for them to time out
        service.stop();
    }

    QString fileUrl(const std::string& name, const std::string& query) const {
        // The question mark is added only when there is a query.
        return QString::fromStdString(service.url("/files/" + name + (query.empty() ? "" : "?" + query)));
    }
    QString target(const QString& name = QStringLiteral("movie.mkv")) const { return dir.path() + "/" + name; }

    downloads::WorkerSpawnParams params(const QString& url, const QString& savePath, int segments = 1,
                                        qint64 startBytes = 0, qint64 limit = 0) const {
        // The task id is the same for every run; a test with several downloads tells them apart by
        // its WorkerRun objects and save paths.
        downloads::WorkerSpawnParams p;
        p.taskId = QStringLiteral("t1");
        p.url = url;
        p.savePath = savePath;
        p.segmentCount = segments;
        p.startBytes = startBytes;
        p.bytesPerSecondLimit = limit;
        return p;
    }

    static QByteArray expected(const std::string& name, qint64 size, int version = 0, std::uint64_t seed = 0) {
        // The content follows from name, seed and version alone, so a test can work out what the
        // service sends without storing a file.
        return QByteArray::fromStdString(
            FakeFiles::bytes(FakeFiles::contentSeed(name, seed, version), 0, size_t(size)));
    }
    static QByteArray expectedSha(const std::string& name, qint64 size, int version = 0, std::uint64_t seed = 0) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        const std::uint64_t s = FakeFiles::contentSeed(name, seed, version);
        std::string buf;
        // Works in blocks of 1 MiB so that a large file is never held whole. A size of 2500000
        // gives two blocks of 1048576 and a last one of 402848 bytes.
        for (qint64 off = 0; off < size; off += 1 << 20) {
            const size_t n = size_t(std::min<qint64>(1 << 20, size - off));
            buf.resize(n);
            FakeFiles::fill(s, std::uint64_t(off), buf.data(), n);
            h.addData(QByteArrayView(buf.data(), qsizetype(n)));
        }
        return h.result().toHex();
    }
    static QByteArray fileSha(const QString& path) {
        QFile f(path);
        // A file that cannot be opened gives an empty result, which never equals a 64-digit hash,
        // so the comparison fails.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(&f);
        return h.result().toHex();
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        // A missing file and an empty one both read as empty; tests that need the difference check
        // for existence as well.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // Each segment of the plan beside path as its record stands: start and received bytes, in plan order.
    struct RecordedSegment {
        qint64 start = 0;
        qint64 received = 0;
    };
    std::vector<RecordedSegment> recordedSegments(const QString& path) const {
        std::vector<RecordedSegment> out;
        // With exceptions turned off, unreadable text parses to a discarded value, which is not an
        // object. An empty result thus stands for a missing, unreadable or segmentless plan. A
        // field absent from a segment reads as -1, which no real offset or count can be.
        const auto doc = nlohmann::json::parse(readAll(downloads::metaPathFor(path)).toStdString(), nullptr, false);
        if (!doc.is_object() || !doc.contains("segments")) return out;
        for (const auto& s : doc["segments"])
            out.push_back({s.value("start", qint64(-1)), s.value("received", qint64(-1))});
        return out;
    }
    void writeRecord(const QString& path, const std::vector<RecordedSegment>& segments) const {
        auto doc = nlohmann::json::parse(readAll(downloads::metaPathFor(path)).toStdString(), nullptr, false);
        ASSERT_TRUE(doc.is_object());
        // Entries are matched by position and only `received` is replaced; the given `start` is
        // ignored. The list must not be longer than the plan, or new entries would be added to it.
        for (size_t i = 0; i < segments.size(); ++i) doc["segments"][i]["received"] = segments[i].received;
        writeFile(downloads::metaPathFor(path), QByteArray::fromStdString(doc.dump()));
    }
    // What an earlier version left of a paused download: a plan without a layout and one
    // part per segment holding `kept` bytes of it (the service's first version, with validators).
    void leaveOldLayout(const std::string& name, const QString& path, qint64 size, int segments, qint64 kept) const {
        downloads::ProbeResult probe;
        probe.totalBytes = size;
        probe.supportsRanges = true;
        probe.etag = QString::fromStdString("\"" + name + "-v0\"");
        probe.lastModified = QStringLiteral("Mon, 01 Jan 2024 10:00:00 GMT");
        const auto plan = downloads::planSegmentLayout(path, size, segments);
        ASSERT_TRUE(downloads::writeMetaFile(path, QStringLiteral("u"), probe, plan));
        const QByteArray source = expected(name, size);
        // The part is cut to the segment's own size, so a `kept` larger than that leaves a
        // complete part and no bytes of the next segment.
        for (const auto& seg : plan) writeFile(seg.partPath, source.mid(seg.start, std::min(kept, seg.size())));
    }
    // The files beside the target other than the target itself.
    QStringList leftovers() const {
        QStringList out;
        // Matches ".part" anywhere in the name, so numbered parts are found too, but ".kvdl" only
        // at its end.
        for (const auto& e : QDir(dir.path()).entryList(QDir::Files))
            if (e.contains(QLatin1String(".part")) || e.endsWith(QLatin1String(".kvdl"))) out << e;
        return out;
    }

    FakeService service;
    QTemporaryDir dir;
    downloads::DownloadWorkerTimings saved;
};

}  // namespace engine_test
