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
        Preferences p(prefsPath(dir));
        ASSERT_TRUE(p.setString("name", QStringLiteral("کاورو")));
        ASSERT_TRUE(p.setInt("count", 5));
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
    EXPECT_EQ(QFileInfo(prefsPath(dir)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(Preferences, RemoveDeletesOnlyThatKey) {
    QTemporaryDir dir;
    Preferences p(prefsPath(dir));
    p.setString("a", "1");
    p.setString("b", "2");
    EXPECT_TRUE(p.remove("a"));
    EXPECT_TRUE(p.remove("missing"));
    Preferences again(prefsPath(dir));
    EXPECT_FALSE(again.contains("a"));
    EXPECT_EQ(again.getString("b").value(), "2");
}

TEST(Preferences, CorruptFileIsMovedAsideNotLost) {
    QTemporaryDir dir;
    {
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
    EXPECT_TRUE(p.setString("fresh", "yes"));
}

TEST(Preferences, FailedWriteKeepsStoredFileAndMemory) {
    QTemporaryDir dir;
    Preferences p(prefsPath(dir));
    ASSERT_TRUE(p.setString("k", "old"));
    p.setFailWrites(true);
    EXPECT_FALSE(p.setString("k", "new"));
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
    EXPECT_EQ(kept.size(), deep.size());
    EXPECT_TRUE(p.setString("fresh", "yes"));
    Preferences again(prefsPath(dir));
    EXPECT_EQ(again.getString("fresh").value(), "yes");
}
