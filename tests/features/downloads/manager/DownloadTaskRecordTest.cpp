/*
 * Fixes the stored form of a download task and the rules that change a task in memory. Records go
 * through downloadTaskToJson and downloadTaskFromJson: reading fills in absent fields, turns
 * active statuses into paused, and throws DownloadRecordError for counts of the wrong type and
 * dates out of range. The last two tests drive setDownloadStatus and updateDownloadProgress
 * directly, with the times passed in, so speeds come out exact and nothing has to wait.
 */
#include "features/downloads/manager/DownloadTask.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace downloads;

using nlohmann::json;

namespace {

// The values differ from what an absent field would read as, for example 6 segments instead of 1
// and a total of 99999 instead of -1, so a field lost on the way shows up. Six also lies inside
// the accepted range of 1 to 8 and is not changed by the limit.
DownloadTask sampleTask() {
    DownloadTask t;
    t.id = "1718000000000_3";
    t.title = "Film_(2020)";
    t.url = "http://127.0.0.1/a.mkv";
    t.savePath = "/tmp/Kavoro/Film_(2020).mkv";
    t.quality = "1080p";
    t.status = DownloadStatus::failed;
    t.receivedBytes = 1234;
    t.totalBytes = 99999;
    t.errorMessage = QStringLiteral("خطای سرور");
    t.retryCount = 2;
    t.segmentCount = 6;
    t.createdAt = QDateTime::fromMSecsSinceEpoch(1718000000123);
    return t;
}

TEST(DownloadTaskRecord, StatusNamesAndTextForms) {
    const std::pair<DownloadStatus, const char*> names[] = {
        {DownloadStatus::queued, "queued"},           {DownloadStatus::connecting, "connecting"},
        {DownloadStatus::downloading, "downloading"}, {DownloadStatus::paused, "paused"},
        {DownloadStatus::failed, "failed"},           {DownloadStatus::completed, "completed"},
        {DownloadStatus::cancelled, "cancelled"},
    };
    for (const auto& [status, name] : names) {
        EXPECT_EQ(downloadStatusName(status), name);
        EXPECT_EQ(downloadStatusText(status), QString("DownloadStatus.") + name);
        EXPECT_EQ(downloadStatusFromName(name), status);
    }
    // Names are matched with their case, so a capital letter makes the status unknown.
    EXPECT_FALSE(downloadStatusFromName("Paused"));
    EXPECT_TRUE(isActiveDownloadStatus(DownloadStatus::connecting));
    EXPECT_FALSE(isActiveDownloadStatus(DownloadStatus::paused));
    EXPECT_TRUE(isHistoryDownloadStatus(DownloadStatus::failed));
}

TEST(DownloadTaskRecord, JsonRoundTripKeepsFieldsAndKeyOrder) {
    const auto t = sampleTask();
    const auto j = downloadTaskToJson(t);
    // Comparing the keys as a list checks their order too. A plain nlohmann::json object sorts its
    // keys and would put createdAt first, so the writer has to return an ordered one.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "title", "url", "savePath", "quality", "status", "receivedBytes",
                                        "totalBytes", "errorMessage", "retryCount", "segmentCount", "createdAt"}));
    EXPECT_EQ(j["status"], "failed");
    EXPECT_EQ(j["createdAt"], 1718000000123);

    const auto back = downloadTaskFromJson(j);
    EXPECT_EQ(back.id, t.id);
    EXPECT_EQ(back.title, t.title);
    EXPECT_EQ(back.url, t.url);
    EXPECT_EQ(back.savePath, t.savePath);
    EXPECT_EQ(back.quality, t.quality);
    EXPECT_EQ(back.status, DownloadStatus::failed);
    EXPECT_EQ(back.receivedBytes, 1234);
    EXPECT_EQ(back.totalBytes, 99999);
    EXPECT_EQ(back.errorMessage, t.errorMessage);
    EXPECT_EQ(back.retryCount, 2);
    EXPECT_EQ(back.segmentCount, 6);
    EXPECT_EQ(back.createdAt.toMSecsSinceEpoch(), 1718000000123);
    // Speed is not among the twelve stored keys; a task read back starts again from 0.
    EXPECT_EQ(back.speed, 0);

    // A missing message is written as an explicit null, so the key stays in the record, and null
    // reads back as no message rather than as an empty one.
    DownloadTask none = t;
    none.errorMessage.reset();
    EXPECT_TRUE(downloadTaskToJson(none)["errorMessage"].is_null());
    EXPECT_FALSE(downloadTaskFromJson(downloadTaskToJson(none)).errorMessage.has_value());
}

struct StatusCase {
    const char* label;
    json object;
    DownloadStatus expected;
};

// A known status decides alone, with queued, connecting and downloading turned into paused because
// no worker runs for a task just read. Otherwise the flags are asked, isFinished before
// isCancelled, and only a boolean true counts. Paused is what remains: "done" with isCancelled
// true gives cancelled, while isFinished as the text "true" gives paused.
TEST(DownloadTaskRecord, StatusAndLegacyFlagsTable) {
    const StatusCase cases[] = {
        {"downloading comes back paused", {{"id", "a"}, {"status", "downloading"}}, DownloadStatus::paused},
        {"queued comes back paused", {{"id", "a"}, {"status", "queued"}}, DownloadStatus::paused},
        {"connecting comes back paused", {{"id", "a"}, {"status", "connecting"}}, DownloadStatus::paused},
        {"completed stays", {{"id", "a"}, {"status", "completed"}}, DownloadStatus::completed},
        {"cancelled stays", {{"id", "a"}, {"status", "cancelled"}}, DownloadStatus::cancelled},
        {"legacy finished", {{"id", "a"}, {"isFinished", true}}, DownloadStatus::completed},
        {"legacy cancelled", {{"id", "a"}, {"isCancelled", true}}, DownloadStatus::cancelled},
        {"legacy paused false", {{"id", "a"}, {"isPaused", false}}, DownloadStatus::paused},
        {"finished as text is not true", {{"id", "a"}, {"isFinished", "true"}}, DownloadStatus::paused},
        {"finished wins over cancelled",
         {{"id", "a"}, {"isFinished", true}, {"isCancelled", true}},
         DownloadStatus::completed},
        {"unknown status falls to flags",
         {{"id", "a"}, {"status", "done"}, {"isCancelled", true}},
         DownloadStatus::cancelled},
        {"null status falls to flags",
         {{"id", "a"}, {"status", nullptr}, {"isFinished", true}},
         DownloadStatus::completed},
    };
    for (const auto& c : cases) EXPECT_EQ(downloadTaskFromJson(c.object).status, c.expected) << c.label;
}

TEST(DownloadTaskRecord, LenientCountsAndDefaults) {
    // A numeric id is accepted and becomes the text "42". The total of -1 stands for an unknown
    // size, which keeps it apart from a real size of 0.
    const auto bare = downloadTaskFromJson(json{{"id", 42}});
    EXPECT_EQ(bare.id, "42");
    EXPECT_EQ(bare.title, "");
    EXPECT_EQ(bare.totalBytes, -1);
    EXPECT_EQ(bare.receivedBytes, 0);
    EXPECT_EQ(bare.segmentCount, 1);
    EXPECT_EQ(bare.retryCount, 0);
    EXPECT_FALSE(bare.errorMessage);
    // Without a stored date the time of reading is used; the 5 seconds leave room for a slow
    // machine.
    EXPECT_LE(qAbs(bare.createdAt.msecsTo(QDateTime::currentDateTime())), 5000);

    // Segment counts are brought into 1 to 8 instead of being rejected: 20 becomes 8 and 0 becomes
    // 1.
    EXPECT_EQ(downloadTaskFromJson(json{{"segmentCount", 20}}).segmentCount, 8);
    EXPECT_EQ(downloadTaskFromJson(json{{"segmentCount", 0}}).segmentCount, 1);
    // Fractions are cut off, not rounded; rounding would give 1501.
    EXPECT_EQ(downloadTaskFromJson(json{{"receivedBytes", 1500.9}}).receivedBytes, 1500);
    EXPECT_EQ(downloadTaskFromJson(json{{"createdAt", "yesterday"}}).createdAt.isValid(), true);
    // This is 100,000,000 days of 86,400,000 ms, still accepted as a date. One millisecond more
    // throws in the next test.
    EXPECT_EQ(downloadTaskFromJson(json{{"createdAt", 8640000000000000LL}}).createdAt.toMSecsSinceEpoch(),
              8640000000000000LL);
}

// A value that is present but unusable is an error, not a default: the text "12" is not converted
// and true is not taken as 1. For createdAt only a number out of range throws, since text such as
// "yesterday" falls back to a valid date.
TEST(DownloadTaskRecord, UnreadableValuesThrow) {
    EXPECT_THROW(downloadTaskFromJson(json{{"receivedBytes", "12"}}), DownloadRecordError);
    EXPECT_THROW(downloadTaskFromJson(json{{"totalBytes", true}}), DownloadRecordError);
    EXPECT_THROW(downloadTaskFromJson(json{{"segmentCount", json::array()}}), DownloadRecordError);
    EXPECT_THROW(downloadTaskFromJson(json{{"createdAt", 8640000000000001LL}}), DownloadRecordError);
    EXPECT_THROW(downloadTaskFromJson(json{{"createdAt", -9e15}}), DownloadRecordError);
}

TEST(DownloadTaskRecord, CompletedMakesReceivedEqualTotal) {
    DownloadTask t;
    t.totalBytes = 5000;
    t.receivedBytes = 4000;
    setDownloadStatus(t, DownloadStatus::paused);
    EXPECT_EQ(t.receivedBytes, 4000);
    // Completing lifts the received count from 4000 to the total of 5000, so a finished task never
    // shows less than its full size. Pausing above left it alone.
    setDownloadStatus(t, DownloadStatus::completed);
    EXPECT_EQ(t.receivedBytes, 5000);
}

TEST(DownloadTaskRecord, SpeedSamplingEvery500MsWithSmoothing) {
    DownloadTask t;
    const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1700000000000);
    // Sets the starting point of the first sample: 0 bytes at t0.
    resetSpeedSampling(t, 0, t0);

    // Only 300 ms have passed, less than the 500 ms between samples, so the counts move but the
    // sample stays at 0 bytes and t0. The next speed is therefore measured over the full second.
    updateDownloadProgress(t, 300000, 5000000, t0.addMSecs(300));
    EXPECT_EQ(t.receivedBytes, 300000);
    EXPECT_EQ(t.totalBytes, 5000000);
    EXPECT_EQ(t.speed, 0);  // too soon for a sample
    EXPECT_EQ(t.lastSampleBytes, 0);

    // 1000000 bytes in 1 second since t0. The first speed is taken as it is, because smoothing it
    // against the initial 0 would give a value that is too low.
    updateDownloadProgress(t, 1000000, -1, t0.addMSecs(1000));
    EXPECT_DOUBLE_EQ(t.speed, 1000000);
    EXPECT_EQ(t.totalBytes, 5000000);  // unknown total keeps the known one

    // Another 1000000 bytes in 1 second. The weights 0.6 and 0.4 add up to 1, so a steady rate
    // keeps the smoothed speed at 1000000.
    updateDownloadProgress(t, 2000000, 5000000, t0.addMSecs(2000));
    EXPECT_DOUBLE_EQ(t.speed, 0.6 * 1000000 + 400000);

    // Fewer bytes than the last sample: speed kept, sample moved.
    updateDownloadProgress(t, 100, 5000000, t0.addMSecs(3000));
    // Falling from 2000000 to 100 bytes would work out as -1999900 bytes a second, so this step
    // gives no new speed. The sample still moves to 100, and the next one is measured from there.
    EXPECT_DOUBLE_EQ(t.speed, 0.6 * 1000000 + 400000);
    EXPECT_EQ(t.lastSampleBytes, 100);
    EXPECT_EQ(t.receivedBytes, 100);
}

}  // namespace
