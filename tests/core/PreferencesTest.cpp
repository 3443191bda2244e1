/*
 * Tests the store that keeps typed preferences in a JSON file, with the weight on what happens
 * when that file is damaged. Tests that touch the disk use a temporary folder of their own and
 * often open a second Preferences on the same path, to see what was really written and not just
 * what is in memory. A damaged file is moved aside unchanged, the values that can still be read
 * are written back, and takeDamage hands over the report of the loss.
 */
#include "core/Preferences.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QString prefsPath(const QTemporaryDir& dir) { return dir.path() + QStringLiteral("/preferences.json"); }
}  // namespace

TEST(Preferences, TypedValuesSurviveReopening) {
    QTemporaryDir dir;
    {
        // The inner scope ends this object before the file is opened again, so the values below
        // can only come from disk.
        Preferences p(prefsPath(dir));
        ASSERT_TRUE(p.setString("name", QStringLiteral("کاورو")));
        ASSERT_TRUE(p.setInt("count", 5));
        // A whole number on purpose: it must be stored as a real, or it would come back as an int
        // and getDouble would find nothing.
        ASSERT_TRUE(p.setDouble("rate", 5.0));
    }
    Preferences p(prefsPath(dir));
    EXPECT_EQ(p.getString("name").value(), QStringLiteral("کاورو"));
    EXPECT_EQ(p.getInt("count").value(), 5);
    EXPECT_DOUBLE_EQ(p.getDouble("rate").value(), 5.0);
    // A value of another type reads as absent: 5 is not 5.0 and not "5".
    EXPECT_FALSE(p.getDouble("count").has_value());
    EXPECT_FALSE(p.getInt("rate").has_value());
    EXPECT_FALSE(p.getString("count").has_value());
    // Neither the group nor others may read the file, which can hold the login token.
    EXPECT_EQ(QFileInfo(prefsPath(dir)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(Preferences, RemoveDeletesOnlyThatKey) {
    QTemporaryDir dir;
    Preferences p(prefsPath(dir));
    p.setString("a", "1");
    p.setString("b", "2");
    EXPECT_TRUE(p.remove("a"));
    // Removing an absent key succeeds, since the wanted state already holds.
    EXPECT_TRUE(p.remove("missing"));
    Preferences again(prefsPath(dir));
    EXPECT_FALSE(again.contains("a"));
    EXPECT_EQ(again.getString("b").value(), "2");
}

TEST(Preferences, CorruptFileIsMovedAsideNotLost) {
    QTemporaryDir dir;
    {
        // The scope closes the file and so flushes its bytes before Preferences reads it.
        QFile f(prefsPath(dir));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"half\": ");
    }
    Preferences p(prefsPath(dir));
    EXPECT_FALSE(p.contains("half"));
    const QString aside = p.quarantinedPath();
    ASSERT_FALSE(aside.isEmpty());
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"half\": "));
    // The store stays usable after the move: a new file takes the old one's place.
    EXPECT_TRUE(p.setString("fresh", "yes"));
}

TEST(Preferences, FailedWriteKeepsStoredFileAndMemory) {
    QTemporaryDir dir;
    Preferences p(prefsPath(dir));
    ASSERT_TRUE(p.setString("k", "old"));
    p.setFailWrites(true);
    EXPECT_FALSE(p.setString("k", "new"));
    // Memory must not run ahead of the disk, or the program would show a value that is gone at the
    // next start.
    EXPECT_EQ(p.getString("k").value(), "old");
    Preferences again(prefsPath(dir));
    EXPECT_EQ(again.getString("k").value(), "old");
}

TEST(Preferences, FileNestedTooDeeplyIsMovedAsideAndWritesGoOn) {
    QTemporaryDir dir;
    // 200,000 levels: kept, its first copy at a write would exhaust the stack.
    const QByteArray deep = "{\"k\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}";
    {
        QFile f(prefsPath(dir));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(deep);
    }
    Preferences p(prefsPath(dir));
    EXPECT_FALSE(p.contains("k"));
    ASSERT_FALSE(p.quarantinedPath().isEmpty());
    QFile kept(p.quarantinedPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The moved file is whole, not cut at the depth limit.
    EXPECT_EQ(kept.size(), deep.size());
    EXPECT_TRUE(p.setString("fresh", "yes"));
    Preferences again(prefsPath(dir));
    EXPECT_EQ(again.getString("fresh").value(), "yes");
}

namespace {
struct DamagedFile {
    const char* name;
    QByteArray bytes;
    QStringList kept;  // keys readable afterwards
    QStringList lost;  // keys reported as reset
    // True when the object's own structure is broken. What follows the break is then lost without
    // being named, so lost can be empty although values are gone.
    bool frameBroken;
};

// Returns void because ASSERT_ macros need that; a failure ends this helper, not the test that
// called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(Preferences, DamagedValueCostsItsKeyAlone) {
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    // In the first four cases one entry is bad and its neighbours on both sides survive; a key
    // that cannot be decoded is reported as an empty name. In the last three the frame breaks and
    // only what came before counts. In "truncated" the 3 touches the end of the text and could be
    // the start of 30, so sub_size is not kept.
    const DamagedFile cases[] = {
        {"bad UTF-8 in one string",
         "{\"auth_token\":\"tok\",\"play_rate\":\"a\xff\xfe\",\"sub_size\":30}",
         {"auth_token", "sub_size"},
         {"play_rate"},
         false},
        {"number out of range",
         "{\"auth_token\":\"tok\",\"play_rate\":1e400,\"sub_size\":30}",
         {"auth_token", "sub_size"},
         {"play_rate"},
         false},
        {"one value nested too deeply",
         "{\"auth_token\":\"tok\",\"dl_url\":" + deep + ",\"sub_size\":30}",
         {"auth_token", "sub_size"},
         {"dl_url"},
         false},
        {"bad UTF-8 in a key",
         "{\"auth_token\":\"tok\",\"\xff\":1,\"sub_size\":30}",
         {"auth_token", "sub_size"},
         {""},
         false},
        {"frame broken in the middle",
         "{\"auth_token\":\"tok\",\"sub_size\":30 \"play_rate\":1.5}",
         {"auth_token", "sub_size"},
         {},
         true},
        {"truncated", "{\"auth_token\":\"tok\",\"sub_size\":3", {"auth_token"}, {}, true},
        {"junk after the object", "{\"auth_token\":\"tok\"} junk", {"auth_token"}, {}, true},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeFile(prefsPath(dir), c.bytes);
        {
            Preferences p(prefsPath(dir));
            for (const QString& key : c.kept) EXPECT_TRUE(p.contains(key)) << key.toStdString();
            EXPECT_EQ(p.getString("auth_token").value_or(""), "tok");
            // Taking the report also clears it, which the second call below relies on.
            const std::optional<PreferencesDamage> damage = p.takeDamage();
            ASSERT_TRUE(damage.has_value());
            EXPECT_EQ(damage->lostKeys, c.lost);
            EXPECT_EQ(damage->frameBroken, c.frameBroken);
            EXPECT_FALSE(damage->nothingRecovered);
            EXPECT_FALSE(p.takeDamage().has_value()) << "told once";
            // The file as it was is kept for inspection.
            EXPECT_EQ(readFile(p.quarantinedPath()), c.bytes);
        }
        // What was read is written back at once: the next start meets no damage.
        Preferences again(prefsPath(dir));
        EXPECT_EQ(again.getString("auth_token").value_or(""), "tok");
        for (const QString& key : c.kept) EXPECT_TRUE(again.contains(key)) << key.toStdString();
        EXPECT_FALSE(again.takeDamage().has_value());
        // The rewritten file needs the same narrow permissions as one written by a normal save.
        EXPECT_EQ(QFileInfo(prefsPath(dir)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
}

TEST(Preferences, UnreadableFileIsMovedAsideAndStartsClean) {
    // None of these yields a value. The array root does contain an auth_token, but only an object
    // at the top is read as preferences.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"array root", "[{\"auth_token\":\"tok\"}]"},
        {"all NUL", QByteArray(64, '\0')},
        {"junk", "not a preference file"},
        {"truncated before any value", "{\"auth_tok"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        writeFile(prefsPath(dir), bytes);
        Preferences p(prefsPath(dir));
        EXPECT_FALSE(p.contains("auth_token"));
        const std::optional<PreferencesDamage> damage = p.takeDamage();
        ASSERT_TRUE(damage.has_value());
        EXPECT_TRUE(damage->nothingRecovered);
        // With nothing recovered there is nothing to write back, so no file exists until the first
        // set below.
        EXPECT_FALSE(QFile::exists(prefsPath(dir)));
        EXPECT_EQ(readFile(p.quarantinedPath()), bytes);
        EXPECT_TRUE(p.setString("fresh", "yes"));
    }
}

TEST(Preferences, ResetNoticeNamesWhatWentBackToItsDefault) {
    PreferencesDamage oneValue;
    // Two of the three keys are subtitle settings, and the notice names that group once, not once
    // for each key. The login is not mentioned because auth_token was not lost.
    oneValue.lostKeys = {"play_rate", "sub_size", "sub_color"};
    const QString notice = preferencesResetNotice(oneValue);
    EXPECT_TRUE(notice.contains(QStringLiteral("سرعت پخش")));
    EXPECT_EQ(notice.count(QStringLiteral("تنظیمات زیرنویس")), 1);
    EXPECT_FALSE(notice.contains(QStringLiteral("ورود به حساب")));

    PreferencesDamage everything;
    everything.frameBroken = true;
    everything.nothingRecovered = true;
    EXPECT_TRUE(preferencesResetNotice(everything).contains(QStringLiteral("همه تنظیمات")));

    PreferencesDamage cut;
    // The frame is broken but something was recovered, so the notice speaks of the settings after
    // the damaged part and not of all of them.
    cut.frameBroken = true;
    EXPECT_TRUE(preferencesResetNotice(cut).contains(QStringLiteral("پس از بخش آسیب‌دیده")));
}
