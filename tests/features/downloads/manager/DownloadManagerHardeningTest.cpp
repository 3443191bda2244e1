/*
 * Drives the manager with fake workers and real files to show that a task touches no file but its
 * own and that damaged saved state costs as little as possible. Most tests write files or a stored
 * registry first, act through the manager, then check paths, statuses, spawn counts and disk
 * contents. Restarts are played by building a new manager over the same preferences. Work that the
 * manager posts to the event loop has to be waited for before a count or status means anything.
 */
#include "DownloadManagerTestFixture.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadActionPort.h"
#include "features/downloads/manager/DownloadFileNames.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <nlohmann/json.hpp>
#include <QFileInfo>

using namespace downloads;

// Colliding names, foreign files, broken saved state and quitting never cost a
// file that is not the task's own, nor the other tasks.

namespace {

using S = DownloadStatus;

// A failed ASSERT here leaves this helper but not the calling test, which goes on with the failure
// recorded.
void touch(const QString& path, const QByteArray& data = "theirs") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A missing file and an empty one both give an empty result, so compare with non-empty text to
// prove that a file survived.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {
// What startDownloadManager logged.
QString startAndLog(DownloadManagerService& manager) {
    QStringList log;
    setLogSink([&](const QString& l) { log << l; });
    manager.startDownloadManager();
    // The sink holds a reference to the local list, so it has to be removed before this function
    // returns.
    setLogSink({});
    return log.join(u'\n');
}
}  // namespace

TEST(DownloadNameCleaning, ControlBidiLeadingDotsAndDeviceNames) {
    // Each title is paired with its full cleaned name. "../../etc/passwd" loses its leading dots,
    // then both kinds of slash position become "_", giving "_.._etc_passwd". A video extension is
    // dropped, so "nul.mkv" becomes "_nul", while "Com3.txt" keeps its ending. "CONSOLE" and
    // "COM0x" merely begin like device names and stay as they are.
    struct Case {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("a\u0000b\u0007c\u001Fd\u007Fe"), QStringLiteral("abcde")},
        {QStringLiteral("film\u202Evkm.exe"), QStringLiteral("filmvkm.exe")},
        {QStringLiteral("\u2066x\u2069\u202A\u202B\u202C\u202D"), QStringLiteral("x")},
        {QStringLiteral("Part\u2028One\u2029Two"), QStringLiteral("PartOneTwo")},  // line and paragraph separators
        {QStringLiteral("...hidden"), QStringLiteral("hidden")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd")},
        {QStringLiteral(". .x"), QStringLiteral("_.x")},
        {QStringLiteral("CON"), QStringLiteral("_CON")},
        {QStringLiteral("nul.mkv"), QStringLiteral("_nul")},
        {QStringLiteral("Com3.txt"), QStringLiteral("_Com3.txt")},
        {QStringLiteral("LPT9"), QStringLiteral("_LPT9")},
        {QStringLiteral("CONSOLE"), QStringLiteral("CONSOLE")},
        {QStringLiteral("COM0x"), QStringLiteral("COM0x")},
        {QStringLiteral("..."), QStringLiteral("_")},
        // Only direction marks: the default name of an empty title, not a bare ".mkv".
        {QStringLiteral("\u200F\u200E\u061C"), QStringLiteral("_")},
        {QStringLiteral("\u200F.MKV"), QStringLiteral("_")},
        {QStringLiteral("\u200F\u0641\u06CC\u0644\u0645"), QStringLiteral("\u200F\u0641\u06CC\u0644\u0645")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadManagerService::sanitizeDownloadName(c.title), c.name) << c.title.toStdString();
}

TEST_F(DownloadManagerFixture, ATitleOfDirectionMarksOnlyGetsTheDefaultFileName) {
    ASSERT_TRUE(manager->addDownloadTask(QStringLiteral("http://127.0.0.1:1/files/x.mkv"),
                                         QStringLiteral("\u200F\u200E"), QStringLiteral("1080p"), folder()));
    // The title leaves just "_", and the extension is added after that, so the result is not a
    // hidden ".mkv".
    EXPECT_EQ(QFileInfo(manager->taskAt(0).savePath).fileName(), QStringLiteral("_.mkv"));
}

TEST(DownloadNameCleaning, LongNamesFitTheFileSystemWithTheirLongestSuffix) {
    // Persian letters take two bytes each in UTF-8.
    const QString persian = QString(300, QChar(0x0641));
    const QString name = DownloadManagerService::sanitizeDownloadName(persian + QStringLiteral(".mp4"));
    EXPECT_LE((name + QStringLiteral(".webm.part7")).toUtf8().size(), kMaxFileNameBytes);
    // The lower bound shows that no more is cut than needed. The suffix takes 11 bytes, so the
    // name must fill kMaxFileNameBytes - 11 or one byte less; another two-byte letter would not
    // fit.
    EXPECT_GT((name + QStringLiteral(".webm.part7")).toUtf8().size(), kMaxFileNameBytes - 2);
    // A character outside the basic plane is never cut in half.
    const QString wide =
        QString(200, QChar(u'a')) +
        QString::fromUcs4(
            U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600");
    const QString cut = DownloadManagerService::sanitizeDownloadName(wide);
    EXPECT_LE((cut + QStringLiteral(".webm.part7")).toUtf8().size(), kMaxFileNameBytes);
    // Each of these characters is two UTF-16 units, high then low. A cut between them would leave
    // the high one last.
    EXPECT_FALSE(cut.back().isHighSurrogate());
    // With a number added for a free name, the name is cut further.
    const QString free = freeDownloadPath(QStringLiteral("/d"), name, QStringLiteral("mkv"),
                                          [](const QString& p) { return !p.contains(QStringLiteral(" (2)")); });
    // The callback reports every path as taken unless it contains " (2)", so the first numbered
    // candidate is the one chosen.
    EXPECT_TRUE(free.endsWith(QStringLiteral(" (2).mkv")));
    // The extension is already part of this name, so only the part suffix is added to the length.
    EXPECT_LE((QFileInfo(free).fileName() + QStringLiteral(".part7")).toUtf8().size(), kMaxFileNameBytes);
}

TEST_F(DownloadManagerFixture, AFileThatNoTaskWroteGetsAFreeNameBesideIt) {
    // Three names are blocked in three ways: by a finished file, by a numbered part and by a
    // shared part file. The first free one is therefore "film (4).mp4", although neither "film
    // (2).mp4" nor "film (3).mp4" exists itself.
    touch(folder() + "/film.mp4");
    touch(folder() + "/film (2).mp4.part0");
    touch(folder() + "/film (3).mp4.part");  // the file another download's segments share
    const QString id = add("film");
    EXPECT_EQ(task(id).title, "film");
    EXPECT_EQ(task(id).savePath, folder() + "/film (4).mp4");
    EXPECT_EQ(contents(folder() + "/film.mp4"), "theirs");
    // The worker must be told the changed path too; a task that merely showed it would still let
    // the worker write over the foreign file.
    FakeWorker* w = workerOf(id);
    EXPECT_EQ(w->message.value("savePath").toString(), folder() + "/film (4).mp4");
    // The duplicate rule for tasks stays.
    EXPECT_FALSE(manager->addDownloadTask("http://127.0.0.1:1/files/film.mp4", "film", "720p", folder()));
}

TEST_F(DownloadManagerFixture, AForeignFileThatAppearsWhileQueuedIsNeverTakenOver) {
    // One download at a time keeps the second task queued, which opens the gap between choosing
    // its path and launching it.
    manager->applyDownloadSettings(1, 4, 0);
    const QString first = add("first");
    const QString second = add("second");
    ASSERT_EQ(status(second), S::queued);
    touch(task(second).savePath);  // another program writes the same name meanwhile
    // Finishing the first task frees the slot. The second one's path was free when it was added,
    // so it has to be checked again at this launch.
    connectedWorker(first)->done(10, 10);
    FakeWorker* w = workerOf(second);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->message.value("savePath").toString(), folder() + "/second (2).mp4");
    EXPECT_EQ(contents(folder() + "/second.mp4"), "theirs");
}

TEST_F(DownloadManagerFixture, TheSameFileSpelledThroughALinkIsOneFile) {
    ASSERT_TRUE(QDir(folder()).mkpath("real"));
    ASSERT_TRUE(QFile::link(folder() + "/real", folder() + "/alias"));
    // Both the link and the "./" have to be resolved for the two spellings to compare equal.
    EXPECT_EQ(downloadPathIdentity(folder() + "/alias/./two.mp4"), downloadPathIdentity(folder() + "/real/two.mp4"));
    ASSERT_TRUE(manager->addDownloadTask("http://h/v/a.mp4", "one", "720p", folder() + "/real"));
    // New tasks go to the front of the list, so front() right after an add is the task just added.
    const QString older = manager->downloadTasksSnapshot().front().id;
    connectedWorker(older)->failed(QStringLiteral("فایل روی سرور یافت نشد"));
    ASSERT_TRUE(waitStatus(older, S::failed));
    // Added again through the link: the same file, not a foreign one.
    ASSERT_TRUE(manager->addDownloadTask("http://h/v/a.mp4", "one", "720p", folder() + "/alias/"));
    const QString newer = manager->downloadTasksSnapshot().front().id;
    // The saved path keeps the folder as it was typed, double slash included. Sameness is judged
    // by downloadPathIdentity, not by comparing these strings.
    EXPECT_EQ(task(newer).savePath, folder() + "/alias//one.mp4");
    workerOf(newer);
    touch(folder() + "/real/one.mp4", "newer's bytes");
    // Cancelling the older one leaves the file the newer one writes.
    manager->cancelDownload(older);
    EXPECT_EQ(status(older), S::cancelled);
    // Cancelling normally removes a task's files. Here the older task's path leads to the same
    // file as the newer one's, so deleting by path alone would destroy the newer download.
    EXPECT_EQ(contents(folder() + "/real/one.mp4"), "newer's bytes");
}

TEST_F(DownloadManagerFixture, AResumeNeverWritesAFileAnotherTaskOwns) {
    const QString older = add("same");
    connectedWorker(older)->failed(QStringLiteral("فایل روی سرور یافت نشد"));
    ASSERT_TRUE(waitStatus(older, S::failed));
    // Accepted although the URL and title match, because the older task has failed. Both tasks now
    // carry the same save path.
    ASSERT_TRUE(manager->addDownloadTask("http://127.0.0.1:1/files/same.mp4", "same", "1080p", folder()));
    const QString newer = manager->downloadTasksSnapshot().front().id;
    FakeWorker* w = connectedWorker(newer);
    manager->pauseDownload(newer);
    // The fake does not react to the pause command by itself, so the test sends the answer that
    // lets the task become paused.
    w->paused(100, false);
    ASSERT_TRUE(waitStatus(newer, S::paused));
    // The newer task owns the file, even while it is paused.
    manager->resumeDownload(older);
    EXPECT_EQ(status(older), S::failed);
    // A launch is posted, not made inside resumeDownload. Without letting the loop run, a spawn
    // count of 1 would prove nothing.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(factory->spawnCount(older), 1);
    // Resuming everything must apply the same ownership rule: the newer task gets its second
    // worker and the older one stays failed.
    manager->resumeAllDownloads();
    EXPECT_EQ(status(older), S::failed);
    // The newer task's launch was posted after any the older one would have had.
    ASSERT_TRUE(waitUntil([&] { return factory->spawnCount(newer) == 2; }));
    EXPECT_EQ(factory->spawnCount(older), 1);
    EXPECT_EQ(factory->spawnCount(newer), 2);
}

TEST_F(DownloadManagerFixture, OneMalformedTaskCostsOnlyItselfAndIsKeptAsideOnce) {
    QStringList log;
    setLogSink([&](const QString& l) { log << l; });
    // The middle task has text where receivedBytes needs a number. Its neighbours are valid, so
    // their ids must come back in the stored order.
    const QString stored = QStringLiteral(
        "[{\"id\":\"1_0\",\"title\":\"a\",\"savePath\":\"/x/a.mkv\",\"status\":\"paused\"},"
        "{\"id\":\"2_1\",\"receivedBytes\":\"lots\"},"
        "{\"id\":\"3_2\",\"title\":\"c\",\"savePath\":\"/x/c.mkv\",\"status\":\"completed\",\"totalBytes\":5}]");
    Preferences::instance().setString(kDownloadRegistryKey, stored);
    manager->startDownloadManager();
    // Later steps start more managers, but the captured list is needed just for this first start.
    setLogSink({});
    ASSERT_EQ(manager->taskCount(), 2);
    EXPECT_EQ(manager->taskAt(0).id, "1_0");
    EXPECT_EQ(manager->taskAt(1).id, "3_2");
    EXPECT_TRUE(log.join("\n").contains("DOWNLOAD RESTORE FAILED: "));

    auto asideCopies = [] {
        // Reads the preferences file itself because the copies are found by key prefix. -1 marks a
        // file that could not be opened, so it is not mistaken for zero copies.
        QFile f(Preferences::instance().filePath());
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const auto all = nlohmann::json::parse(f.readAll().toStdString());
        int n = 0;
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key().rfind(kDownloadRegistryAsidePrefix, 0) == 0) {
                ++n;
                EXPECT_NE(it.value().get<std::string>().find("lots"), std::string::npos);
            }
        return n;
    };
    EXPECT_EQ(asideCopies(), 1);
    // The next starts read the same text again: it is not copied again.
    makeManager();
    manager->startDownloadManager();
    makeManager();
    manager->startDownloadManager();
    EXPECT_EQ(manager->taskCount(), 2);
    // Three starts have now read the same damaged text. One copy per start would give 3 here.
    EXPECT_EQ(asideCopies(), 1);
    // The next save keeps the good tasks and leaves the bad one out.
    manager->registry().saveDownloadRegistry();
    const auto saved = nlohmann::json::parse(Preferences::instance().getString(kDownloadRegistryKey)->toStdString());
    // Saving writes the two tasks in memory, so the damaged one is gone from the main key and
    // survives in the copy aside.
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(DownloadManagerFixture, AStoredValueNestedTooDeepIsRefusedWithoutHarm) {
    // Deep enough that walking or printing it recursively would exhaust the stack.
    const int depth = 200000;
    std::string deep = "[{\"id\":\"1_0\",\"title\":";
    // The brackets balance, so the text is valid JSON and its depth is the sole reason to refuse
    // it.
    deep += std::string(depth, '[') + std::string(depth, ']') + "}]";
    Preferences::instance().setString(kDownloadRegistryKey, QString::fromStdString(deep));
    const QString log = startAndLog(*manager);
    EXPECT_EQ(manager->taskCount(), 0);
    EXPECT_TRUE(log.contains("DOWNLOAD RESTORE FAILED: "));
    // A title that is a list is no text: the task loads without one.
    Preferences::instance().setString(kDownloadRegistryKey,
                                      QStringLiteral("[{\"id\":\"1_0\",\"title\":[[1]],\"status\":\"paused\"}]"));
    makeManager();
    manager->startDownloadManager();
    ASSERT_EQ(manager->taskCount(), 1);
    // Two levels are harmless, so this is a plain type mismatch: the title falls back to empty and
    // the task is kept, unlike a wrong receivedBytes, which costs the whole task.
    EXPECT_EQ(manager->taskAt(0).title, "");
}

TEST_F(DownloadManagerFixture, QuittingPausesRunningWorkersAndSavesTheirBytes) {
    std::function<void()> quit;
    AppLifecycleInput lifecycle;
    // Catches the quit handler instead of tying it to a real application, so the test can choose
    // the moment to quit.
    lifecycle.aboutToQuit = [&](QObject*, std::function<void()> handler) { quit = std::move(handler); };
    manager.reset();
    auto f = std::make_unique<FakeWorkerFactory>();
    // The manager takes ownership in the next statement, so the raw pointer has to be taken before
    // the move. It is valid as long as that manager lives.
    factory = f.get();
    manager = std::make_unique<DownloadManagerService>(std::move(f), DownloadManagerTimings{kTickMs, kRetryMs, 300},
                                                       lifecycle);
    manager->startDownloadManager();
    ASSERT_TRUE(quit);

    // Two slots for three tasks: "waiting" stays queued, which lets the test see whether quitting
    // starts it when a slot frees.
    manager->applyDownloadSettings(2, 4, 0);
    const QString answering = add("answering");
    const QString silent = add("silent");
    const QString waiting = add("waiting");
    FakeWorker* a = connectedWorker(answering);
    FakeWorker* s = connectedWorker(silent);
    a->started(0, 10000);
    s->started(0, 10000);
    ASSERT_TRUE(waitUntil([&] { return status(answering) == S::downloading && status(silent) == S::downloading; }));
    // Answers from inside the command callback, since the test has no chance to act while quit()
    // is running. The silent worker gets no such callback.
    a->onCommand = [a](const QString& c) {
        if (c == QLatin1String("pause")) a->paused(7000, false);
    };
    // The silent worker reported 0 bytes, so these 4000 can be learned from the file alone.
    touch(inPlacePathFor(task(silent).savePath), QByteArray(4000, 'x'));  // its single stream got this far
    quit();
    EXPECT_TRUE(a->receivedCommands.contains("pause"));
    EXPECT_TRUE(s->receivedCommands.contains("pause"));
    EXPECT_EQ(factory->spawnCount(waiting), 0);  // nothing new starts while quitting

    makeManager();
    manager->startDownloadManager();
    // The 7000 comes from the worker's answer to the pause. No file of that size was written, so
    // the number must have been saved before quit() returned.
    EXPECT_EQ(task(answering).receivedBytes, 7000);
    EXPECT_EQ(task(silent).receivedBytes, 4000);
    EXPECT_EQ(status(answering), S::paused);
    EXPECT_EQ(status(silent), S::paused);
    // The offset agrees with the restored count, so a resume continues after the 4000 bytes on
    // disk.
    EXPECT_EQ(DownloadManagerService::resumeOffsetFor(task(silent)), 4000);
}

}  // namespace

namespace {
// The stored preference values whose key starts with prefix.
std::vector<nlohmann::json> storedUnder(const char* prefix) {
    // An unreadable file gives an empty list, while malformed JSON throws and fails the test.
    QFile f(Preferences::instance().filePath());
    std::vector<nlohmann::json> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const auto all = nlohmann::json::parse(f.readAll().toStdString());
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().rfind(prefix, 0) == 0) out.push_back(it.value());
    return out;
}

// Joins the text without escaping, so the id, path and status must hold no quotes or backslashes.
// Both byte counts are 5, the length of "12345", for tests that put a real file behind the task.
std::string storedTask(const std::string& id, const std::string& path, const std::string& status = "paused") {
    return "{\"id\":\"" + id + "\",\"title\":\"" + id + "\",\"savePath\":\"" + path + "\",\"status\":\"" + status +
        "\",\"receivedBytes\":5,\"totalBytes\":5}";
}
}  // namespace

TEST_F(DownloadManagerFixture, ARegistryStoredAsAnArrayValueIsReadAndWrittenBackAsText) {
    // The array sits in the store as a value of its own, not as the usual text.
    const std::string tasks = "[" + storedTask("1_0", "/x/a.mkv") + "," + storedTask("2_1", "/x/b.mkv") + "," +
        storedTask("3_2", "/x/c.mkv") + "]";
    {
        // Writes the store's file directly, because setString could only store the list as text.
        QFile f(Preferences::instance().filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString("{\"" + std::string(kDownloadRegistryKey) + "\":" + tasks + "}"));
    }
    // Opens the store on its folder again after the file was changed behind its back; the manager
    // must start after this.
    Preferences::useFolder(prefs.folder());
    manager->startDownloadManager();
    ASSERT_EQ(manager->taskCount(), 3);
    EXPECT_EQ(manager->taskAt(2).id, "3_2");
    manager->registry().saveDownloadRegistry();
    // getString now finds text. If the array had been left as it was, the empty fallback would
    // make the parse throw.
    const auto saved =
        nlohmann::json::parse(Preferences::instance().getString(kDownloadRegistryKey).value_or("").toStdString());
    EXPECT_EQ(saved.size(), 3u);
}

TEST_F(DownloadManagerFixture, AStoredValueThatIsNoListIsLoggedAndKeptAsideBeforeASave) {
    // Valid JSON of the wrong shape: one object where a list of tasks is expected.
    Preferences::instance().setString(kDownloadRegistryKey, QStringLiteral("{\"id\":\"1_0\"}"));
    const QString log = startAndLog(*manager);
    EXPECT_EQ(manager->taskCount(), 0);
    EXPECT_TRUE(log.contains("DOWNLOAD RESTORE FAILED: "));
    add(QStringLiteral("new"));
    // Adding a task schedules a save over the refused value. Waiting for it shows that the copy
    // aside outlives the overwrite.
    ASSERT_TRUE(waitUntil([&] { return !manager->registry().saveScheduled(); }));
    const auto aside = storedUnder(kDownloadRegistryAsidePrefix);
    ASSERT_EQ(aside.size(), 1u);
    // Compares with a JSON string holding the original text, not with an object, so the value was
    // kept as it stood.
    EXPECT_EQ(aside[0], "{\"id\":\"1_0\"}");
}

TEST_F(DownloadManagerFixture, TwoStoredTasksUnderOneIdBecomeTwoTasksThatActAlone) {
    const QString a = folder() + "/a.mkv", b = folder() + "/b.mkv";
    for (const QString& p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    // Both entries use the id "7_0" but point to different files, so any lookup by id would reach
    // the first one alone.
    const std::string stored = "[" + storedTask("7_0", a.toStdString(), "completed") + "," +
        storedTask("7_0", b.toStdString(), "completed") + "]";
    Preferences::instance().setString(kDownloadRegistryKey, QString::fromStdString(stored));
    manager->startDownloadManager();
    ASSERT_EQ(manager->taskCount(), 2);
    EXPECT_EQ(manager->taskAt(0).id, "7_0");
    const QString second = manager->taskAt(1).id;
    // The first entry keeps its id and the second gets a new one, with its own path untouched.
    // Dropping the second would lose track of a finished file.
    EXPECT_NE(second, "7_0");
    EXPECT_EQ(manager->taskAt(1).savePath, b);

    manager->cancelDownload(second);
    EXPECT_EQ(status(second), DownloadStatus::cancelled);
    // Cancelling deletes the file of even a completed task, which makes a mix-up visible: with a
    // shared id, a.mkv would be the one to go.
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(status(QStringLiteral("7_0")), DownloadStatus::completed);
}

TEST_F(DownloadManagerFixture, ATooDeepElementCostsOnlyItselfAndIsKeptAsideAsJson) {
    const int depth = 200000;
    const std::string deep = "{\"id\":\"1_0\",\"title\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    // A good task sits between two bad ones, one too deep and one with a wrong type, so reading
    // must carry on past the first failure.
    const std::string stored =
        "[" + deep + "," + storedTask("2_1", "/x/good.mkv") + ",{\"id\":\"3_2\",\"receivedBytes\":\"lots\"}]";
    Preferences::instance().setString(kDownloadRegistryKey, QString::fromStdString(stored));
    manager->startDownloadManager();
    ASSERT_EQ(manager->taskCount(), 1);
    EXPECT_EQ(manager->taskAt(0).id, "2_1");

    // The copy aside is one JSON array of the two bad elements; why sits in a note beside it.
    const auto aside = storedUnder(kDownloadRegistryAsidePrefix);
    ASSERT_EQ(aside.size(), 1u);
    const std::string copy = aside[0].get<std::string>();
    // accept() checks the syntax without building a value nested 200000 levels deep.
    EXPECT_TRUE(nlohmann::json::accept(copy));
    // The bad elements are kept character for character and in their order, and the good task
    // between them is left out.
    EXPECT_EQ(copy, "[" + deep + ",{\"id\":\"3_2\",\"receivedBytes\":\"lots\"}]");
    const auto notes = storedUnder(kDownloadRegistryAsideNotePrefix);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FALSE(notes[0].get<std::string>().empty());
}

TEST_F(DownloadManagerFixture, AtStartUpTheRegistryArrivesOnALaterTurnAndNothingIsWrittenOverItMeanwhile) {
    std::string stored = "[";
    for (int i = 0; i < 2000; ++i)
        stored += (i ? "," : "") +
            storedTask(std::to_string(i) + "_" + std::to_string(i), "/x/" + std::to_string(i) + ".mkv");
    stored += "]";
    Preferences::instance().setString(kDownloadRegistryKey, QString::fromStdString(stored));
    // Must be set before the start, which otherwise restores the list before it returns, as the
    // other tests rely on.
    manager->setRestoreInBackground(true);
    manager->startDownloadManager();
    // Decoded on a pool thread: nothing is handed over before the loop turns.
    EXPECT_EQ(manager->taskCount(), 0);
    // A task added meanwhile asks for a save: it must not replace the stored list.
    add(QStringLiteral("early"));
    // 2000 stored tasks plus the early one. Ending with 2000 or 1 would mean that one side had
    // replaced the other.
    ASSERT_TRUE(waitUntil([&] { return manager->taskCount() == 2001; }, 10000)) << manager->taskCount();
    EXPECT_EQ(manager->taskAt(0).title, "early");
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto text = Preferences::instance().getString(kDownloadRegistryKey).value_or("");
            // With exceptions off, text that does not parse gives a discarded value whose size is
            // not 2001, so the poll simply tries again. The stored list alone has 2000 entries, so
            // success needs the merged save.
            return nlohmann::json::parse(text.toStdString(), nullptr, false).size() == 2001u;
        },
        5000));
}

TEST_F(DownloadManagerFixture, ANotificationForAStoredTaskWaitsForTheBackgroundRestore) {
    Preferences::instance().setString(kDownloadRegistryKey,
                                      QString::fromStdString("[" + storedTask("5_0", "/x/a.mkv") + "]"));
    manager->setRestoreInBackground(true);
    manager->startDownloadManager();
    manager->handleDownloadNotificationAction(QString::fromLatin1(downloadactions::resume), QStringLiteral("5_0"));
    // Checked without waiting or turning the loop: the action itself has to bring the stored task
    // in before looking it up, or the user's tap would be lost.
    ASSERT_TRUE(manager->findDownloadTask(QStringLiteral("5_0")));
    // The task was stored as paused, so an active status shows that the resume was carried out,
    // not just that the list was loaded.
    EXPECT_TRUE(isActiveDownloadStatus(status(QStringLiteral("5_0"))));
}
