/*
 * Checks how the watch history is kept as a JSON list under one preference: the stored form of an
 * entry, lenient reading, and the store's recording, trimming, removing and failing. The helpers
 * make a new WatchHistoryStore for each operation, so what load() returns has passed through the
 * shared Preferences and not through one store object. The store works through futures, which the
 * helpers wait for. Each store test opens with a ScopedPreferences, or makes one per case, so it
 * starts from an empty history.
 */
#include "core/Log.h"
#include "core/Preferences.h"
#include "features/player/service/WatchHistoryRevision.h"
#include "features/player/service/WatchHistoryStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QSignalSpy>

using nlohmann::json;

namespace {

// By default 60 of 3600 seconds are watched, so the entry is far from finished. Title, pictures
// and timestamp follow from the content id, so entries with different ids differ in these too.
player::WatchHistoryEntry entry(qint64 contentId, qint64 season = 0, qint64 episode = 0, qint64 progress = 60,
                                qint64 total = 3600, qint64 linkId = 9) {
    player::WatchHistoryEntry e;
    e.contentId = contentId;
    e.linkId = linkId;
    e.title = QStringLiteral("عنوان %1").arg(contentId);
    e.posterUrl = QStringLiteral("http://x/p%1.jpg").arg(contentId);
    e.backdropUrl = QStringLiteral("http://x/b%1.jpg").arg(contentId);
    e.season = season;
    e.episode = episode;
    e.progressSeconds = progress;
    e.totalSeconds = total;
    e.timestamp = 1760000000000 + contentId;
    return e;
}

QList<player::WatchHistoryEntry> load() {
    auto f = player::WatchHistoryStore().loadWatchHistory();
    EXPECT_TRUE(waitForFuture(f));
    return f.result();
}

void save(const QList<player::WatchHistoryEntry>& list) {
    auto f = player::WatchHistoryStore().saveWatchHistory(list, false);
    EXPECT_TRUE(waitForFuture(f));
}

QList<player::WatchHistoryEntry> numbered(int n) {
    // The ids run from 101 to 100 + n with 101 in front, so they never clash with the entry(1)
    // recorded on top of them.
    QList<player::WatchHistoryEntry> list;
    for (int i = 1; i <= n; ++i) list.append(entry(100 + i));
    return list;
}

void record(const player::WatchHistoryEntry& e) {
    auto f = player::WatchHistoryStore().recordWatchHistory(e);
    ASSERT_TRUE(waitForFuture(f));
    // waitForFinished rethrows an exception stored in the future, so a failed write fails the test
    // instead of passing unseen.
    f.waitForFinished();
}

TEST(WatchHistoryEntryTest, StoredFormRoundTripsWithTheTenKeys) {
    const player::WatchHistoryEntry e = entry(7, 2, 3, 120, 2400, 55);
    const json j = e.toJson();
    // Ten keys in all, together with the ten names looked up below, means that there are no
    // others.
    EXPECT_EQ(j.size(), 10u);
    for (const char* key : {"contentId", "linkId", "title", "posterUrl", "backdropUrl", "season", "episode",
                            "progressSeconds", "totalSeconds", "timestamp"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_TRUE(j["contentId"].is_number_integer());
    EXPECT_TRUE(j["title"].is_string());
    EXPECT_EQ(player::WatchHistoryEntry::fromJson(j), e);
}

TEST(WatchHistoryEntryTest, ReadsFieldsLeniently) {
    // A whole number in a string is read (42), but a fraction, a fraction in a string, null and
    // true all become 0 and are not rounded. A number given as title becomes its text.
    const player::WatchHistoryEntry e = player::WatchHistoryEntry::fromJson(json{{"contentId", "42"},
                                                                                 {"linkId", 12.5},
                                                                                 {"season", "12.5"},
                                                                                 {"episode", nullptr},
                                                                                 {"title", 5},
                                                                                 {"posterUrl", "http://x/p.jpg"},
                                                                                 {"progressSeconds", true}});
    EXPECT_EQ(e.contentId, 42);
    EXPECT_EQ(e.linkId, 0);
    EXPECT_EQ(e.season, 0);
    EXPECT_EQ(e.episode, 0);
    EXPECT_EQ(e.progressSeconds, 0);
    EXPECT_EQ(e.title, "5");
    EXPECT_EQ(e.backdropUrl, "http://x/p.jpg");  // no backdrop: the poster stands in
    EXPECT_EQ(player::WatchHistoryEntry::fromJson(json::object()).backdropUrl, "");
    // A backdrop that is present but empty stays empty; the poster stands in only when the key is
    // missing.
    EXPECT_EQ(player::WatchHistoryEntry::fromJson(json{{"backdropUrl", ""}, {"posterUrl", "p"}}).backdropUrl, "");
}

TEST(WatchHistoryStoreTest, AbsentOrMalformedStoredValuesReadAsEmpty) {
    ScopedPreferences prefs;
    EXPECT_TRUE(load().isEmpty());

    QStringList logged;
    // The sink refers to the local list, so it has to be taken off before that list goes out of
    // scope.
    setLogSink([&](const QString& l) { logged << l; });
    // In turn: an object where a list belongs, text that does not parse, a bare number, and arrays
    // nested eight deep. Each must read as empty and also leave a log line.
    for (const char* stored : {"{\"contentId\":1}", "not json", "42", "[[[[[[[[1]]]]]]]]"}) {
        logged.clear();
        Preferences::instance().setString(player::kWatchHistoryPreference, QString::fromUtf8(stored));
        EXPECT_TRUE(load().isEmpty()) << stored;
        EXPECT_FALSE(logged.isEmpty()) << stored;
    }
    setLogSink({});

    // The next recording replaces the unreadable value.
    record(entry(5));
    ASSERT_EQ(load().size(), 1);
    EXPECT_EQ(load().first().contentId, 5);
}

TEST(WatchHistoryStoreTest, AnElementThatIsNotAnObjectIsDroppedAlone) {
    ScopedPreferences prefs;
    // The two bad elements sit between good ones, so the test also shows that what follows them is
    // still read, in order.
    json list = json::array({entry(1).toJson(), 7, "x", entry(2).toJson()});
    Preferences::instance().setString(player::kWatchHistoryPreference, QString::fromStdString(list.dump()));
    const auto got = load();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].contentId, 1);
    EXPECT_EQ(got[1].contentId, 2);
}

TEST(WatchHistoryStoreTest, RecordingTrimsOnlyAboveFifteen) {
    struct Case {
        // Counts before and after one recording. 14 + 1 = 15 is still allowed, 15 + 1 = 16 is over
        // the limit and is cut down to 10, not to 15.
        int before;
        int after;
    } cases[] = {{14, 15}, {15, 10}, {0, 1}};
    for (const auto& c : cases) {
        ScopedPreferences prefs;
        save(numbered(c.before));
        record(entry(1));
        const auto got = load();
        ASSERT_EQ(got.size(), c.after) << c.before;
        EXPECT_EQ(got.first().contentId, 1);
        if (c.before > 0) {
            // The former first entry is now second, so the trimming takes from the old end of the
            // list.
            EXPECT_EQ(got[1].contentId, 101);
        }
    }
}

TEST(WatchHistoryStoreTest, FinishedEntriesOnlyRemoveTheirEpisode) {
    ScopedPreferences prefs;
    auto& revision = player::WatchHistoryRevision::instance();
    save({entry(1), entry(2)});

    // Read after the seeding save, so that only the recording counts.
    const int before = revision.value();
    record(entry(1, 0, 0, 3600 - 20, 3600));  // 20 s left: kept, moves to the front
    EXPECT_EQ(revision.value(), before + 1);
    auto got = load();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].contentId, 1);
    EXPECT_EQ(got[0].progressSeconds, 3580);

    QSignalSpy spy(&revision, &player::WatchHistoryRevision::changed);
    record(entry(1, 0, 0, 3600 - 19, 3600));  // 19 s left: finished
    // A finished entry is not stored, but taking its old entry out is still announced, once.
    EXPECT_EQ(spy.count(), 1);
    got = load();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].contentId, 2);
}

TEST(WatchHistoryStoreTest, UnknownDurationIsNeverFinished) {
    ScopedPreferences prefs;
    // Here 40 - 1 seconds are already past the end, so the rule of less than 20 seconds left would
    // drop the entry. A total of 1 is exempt from it, as is the total of 0 below.
    record(entry(3, 0, 0, 40, 1));
    ASSERT_EQ(load().size(), 1);
    EXPECT_EQ(load().first().totalSeconds, 1);
    EXPECT_FALSE(player::WatchHistoryStore::isFinished(entry(3, 0, 0, 0, 0)));
    EXPECT_TRUE(player::WatchHistoryStore::isFinished(entry(3, 0, 0, 100, 100)));
}

TEST(WatchHistoryStoreTest, SameEpisodeThroughAnotherLinkReplacesTheOldEntry) {
    ScopedPreferences prefs;
    // An episode is known by content, season and episode, not by link: the second entry came
    // through link 1 and is recorded again through link 2.
    save({entry(9), entry(4, 2, 3, 100, 2000, 1), entry(8)});
    record(entry(4, 2, 3, 300, 2000, 2));
    // Another episode of the same title is an entry of its own, so three entries become four, with
    // the two recorded ones in front, latest first.
    record(entry(4, 2, 4, 50, 2000, 2));
    const auto got = load();
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].episode, 4);
    EXPECT_EQ(got[1].episode, 3);
    EXPECT_EQ(got[1].linkId, 2);
    EXPECT_EQ(got[1].progressSeconds, 300);
    EXPECT_EQ(got[2].contentId, 9);
    EXPECT_EQ(got[3].contentId, 8);
}

TEST(WatchHistoryStoreTest, RemovalSavesWithoutNotifyingAndIgnoresBadIndexes) {
    ScopedPreferences prefs;
    save({entry(1), entry(2), entry(3)});
    auto& revision = player::WatchHistoryRevision::instance();
    const int before = revision.value();
    // The nearest indexes on either side of the valid range 0 to 2.
    for (int bad : {-1, 3}) {
        auto f = player::WatchHistoryStore().removeWatchHistoryAt(bad);
        ASSERT_TRUE(waitForFuture(f));
        EXPECT_EQ(load().size(), 3);
    }
    auto f = player::WatchHistoryStore().removeWatchHistoryAt(1);
    ASSERT_TRUE(waitForFuture(f));
    const auto got = load();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].contentId, 1);
    EXPECT_EQ(got[1].contentId, 3);
    // Neither the ignored removals nor the real one raised the revision.
    EXPECT_EQ(revision.value(), before);
}

TEST(WatchHistoryStoreTest, OperationsStartedTogetherNeverUndoEachOther) {
    ScopedPreferences prefs;
    save({entry(1), entry(2)});
    // A removal and a recording started back to back: each runs whole before the next.
    auto removal = player::WatchHistoryStore().removeWatchHistoryAt(0);
    auto recording = player::WatchHistoryStore().recordWatchHistory(entry(3));
    ASSERT_TRUE(waitForFuture(removal));
    ASSERT_TRUE(waitForFuture(recording));
    const auto got = load();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].contentId, 3);
    EXPECT_EQ(got[1].contentId, 2);
}

TEST(WatchHistoryStoreTest, AFailedWriteFailsTheFutureAndKeepsTheStoredList) {
    ScopedPreferences prefs;
    save({entry(1)});
    Preferences::instance().setFailWrites(true);
    auto f = player::WatchHistoryStore().recordWatchHistory(entry(2));
    ASSERT_TRUE(waitForFuture(f));
    // waitForFuture only tells that the future ended; the error itself comes out here.
    EXPECT_THROW(f.waitForFinished(), std::exception);
    // Writes are switched on again right after the check, since the flag sits on the shared
    // instance.
    Preferences::instance().setFailWrites(false);
    ASSERT_EQ(load().size(), 1);
    EXPECT_EQ(load().first().contentId, 1);
}

}  // namespace
