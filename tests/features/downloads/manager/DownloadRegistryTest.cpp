/*
 * Checks how the download list is written to Preferences and read back. The registry gets the list
 * through two callbacks, one that reads the fixture's tasks and one that replaces them, and their
 * counters show how often it used each. Scheduled saves are joined and written in a later turn of
 * the event loop, so the tests wait before they read the stored text. Stored text that cannot be
 * parsed leaves the list in memory alone, is logged and is kept under another key.
 */
#include "features/downloads/manager/DownloadRegistry.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace downloads;

namespace {

const QString kKey = QString::fromLatin1(kDownloadRegistryKey);

class DownloadRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](const QString& l) { logs << l; });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does; a later log
        // line would otherwise append to a destroyed list.
        setLogSink({});
        // Preferences is a shared instance, and a failure switch left on would reach the tests
        // that run afterwards.
        Preferences::instance().setFailWrites(false);
    }

    DownloadTask task(const QString& id, DownloadStatus s = DownloadStatus::queued) {
        DownloadTask t;
        t.id = id;
        t.title = id;
        t.status = s;
        return t;
    }

    // Both callbacks capture the fixture. The tests hold the registry in a local variable, so it
    // is destroyed before the members the callbacks touch.
    std::unique_ptr<DownloadRegistry> makeRegistry() {
        return std::make_unique<DownloadRegistry>(
            [this] {
                ++snapshots;
                return tasks;
            },
            [this](std::vector<DownloadTask> restored) {
                tasks = std::move(restored);
                ++replaced;
            });
    }

    ScopedPreferences prefs;
    std::vector<DownloadTask> tasks;
    int snapshots = 0;
    int replaced = 0;
    QStringList logs;
};

TEST_F(DownloadRegistryTest, ThreeChangesInOneTurnGiveOneWriteWithAllThree) {
    auto reg = makeRegistry();
    tasks.push_back(task("a"));
    reg->scheduleRegistrySave();
    tasks.insert(tasks.begin(), task("b"));
    reg->scheduleRegistrySave();
    tasks.insert(tasks.begin(), task("c"));
    reg->scheduleRegistrySave();
    EXPECT_TRUE(reg->saveScheduled());
    // Scheduling alone must write nothing; the text appears only once the event loop has run.
    EXPECT_FALSE(Preferences::instance().contains(kKey));
    ASSERT_TRUE(waitUntil([&] { return snapshots > 0; }));
    // Delivers whatever else was posted, so a second or third save would show up in the count
    // below instead of arriving after the check.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(snapshots, 1);
    EXPECT_FALSE(reg->saveScheduled());
    const auto stored = nlohmann::json::parse(Preferences::instance().getString(kKey)->toStdString());
    ASSERT_EQ(stored.size(), 3u);
    // Later tasks were put in front, which gives c, b, a. The save reads the list when it writes,
    // not when it was first scheduled, since at that moment only "a" was there.
    EXPECT_EQ(stored[0]["id"], "c");
    EXPECT_EQ(stored[2]["id"], "a");

    // A later change schedules a further save.
    tasks.pop_back();
    reg->scheduleRegistrySave();
    ASSERT_TRUE(waitUntil([&] { return !reg->saveScheduled(); }));
    EXPECT_EQ(snapshots, 2);
}

TEST_F(DownloadRegistryTest, RestoreBringsActiveTasksBackPausedAndSkipsBadElements) {
    const std::string stored = R"([
        {"id":"1","status":"downloading","receivedBytes":10},
        5, "text", null,
        {"id":"","status":"completed"},
        {"title":"no id"},
        {"id":"2","status":"completed","totalBytes":7,"receivedBytes":7}
    ])";
    Preferences::instance().setString(kKey, QString::fromStdString(stored));
    auto reg = makeRegistry();
    tasks.push_back(task("old"));
    // A restore replaces the list instead of adding to it, so "old" disappears. Of the seven
    // stored elements two remain, because an element has to be an object with an id that is not
    // empty.
    ASSERT_TRUE(waitForFuture(reg->restoreDownloadRegistry()));
    EXPECT_EQ(replaced, 1);
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].id, "1");
    EXPECT_EQ(tasks[0].status, DownloadStatus::paused);
    EXPECT_EQ(tasks[1].status, DownloadStatus::completed);
}

// The three cases are a key that was never set, an empty string, and valid JSON whose top level is
// an object. The replace callback must not run for them, or the list in memory would be lost.
TEST_F(DownloadRegistryTest, AbsentEmptyOrNonArrayLeavesListUnchanged) {
    auto reg = makeRegistry();
    tasks.push_back(task("keep"));
    reg->restoreDownloadRegistry();
    Preferences::instance().setString(kKey, "");
    reg->restoreDownloadRegistry();
    Preferences::instance().setString(kKey, R"({"id":"x"})");
    reg->restoreDownloadRegistry();
    EXPECT_EQ(replaced, 0);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].id, "keep");
}

TEST_F(DownloadRegistryTest, UnreadableRegistryIsLoggedAndKeptAsideFromTheNextSave) {
    // The text stops after a colon, as a write cut short would leave it, so parsing fails as a
    // whole and no element can be restored.
    const QString bad = R"([{"id":"1","receivedBytes":)";
    Preferences::instance().setString(kKey, bad);
    auto reg = makeRegistry();
    reg->restoreDownloadRegistry();
    EXPECT_EQ(replaced, 0);
    EXPECT_TRUE(tasks.empty());
    ASSERT_FALSE(logs.filter("DOWNLOAD RESTORE FAILED: ").isEmpty());

    // The next save writes the list in memory; the unreadable text survives beside it.
    tasks.push_back(task("new"));
    reg->scheduleRegistrySave();
    ASSERT_TRUE(waitUntil([&] { return !reg->saveScheduled(); }));
    const auto saved = nlohmann::json::parse(Preferences::instance().getString(kKey)->toStdString());
    ASSERT_EQ(saved.size(), 1u);
    QFile f(Preferences::instance().filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto all = nlohmann::json::parse(f.readAll().toStdString());
    bool kept = false;
    // The aside key is known only by its prefix, so the whole preferences file is searched. rfind
    // with position 0 can match only at the start of a key.
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().rfind(kDownloadRegistryAsidePrefix, 0) == 0 && it.value() == bad.toStdString()) kept = true;
    EXPECT_TRUE(kept);

    // Bad JSON too.
    Preferences::instance().setString(kKey, "[{");
    // Without this the message from the first failure would satisfy the check below.
    logs.clear();
    reg->restoreDownloadRegistry();
    EXPECT_FALSE(logs.filter("DOWNLOAD RESTORE FAILED: ").isEmpty());
    EXPECT_EQ(tasks.size(), 1u);
}

TEST_F(DownloadRegistryTest, FailedWriteIsLoggedAndListUnchanged) {
    auto reg = makeRegistry();
    tasks.push_back(task("a"));
    Preferences::instance().setFailWrites(true);
    // Unlike a scheduled save, this one is expected to have tried the write and logged its failure
    // by the time it returns.
    reg->saveDownloadRegistry();
    EXPECT_FALSE(logs.filter("DOWNLOAD PERSIST FAILED: ").isEmpty());
    EXPECT_EQ(tasks.size(), 1u);
}

TEST_F(DownloadRegistryTest, EncodeDecodeRoundTrip) {
    // Neither status is an active one; those come back from storage as paused and would not
    // compare equal.
    std::vector<DownloadTask> list{task("x", DownloadStatus::failed), task("y", DownloadStatus::completed)};
    list[0].errorMessage = QStringLiteral("خطا در ارتباط");
    auto back = DownloadRegistry::decodeTasks(DownloadRegistry::encodeTasks(list));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].errorMessage, list[0].errorMessage);
    EXPECT_EQ((*back)[1].status, DownloadStatus::completed);
}

}  // namespace
