/*
 * Checks the text rules behind an update offer without any network: comparing versions, splitting
 * them into numbers, naming the downloaded installer and reading the announcement. Most rules are
 * tables of inputs with expected results, and a failing row prints its input. The splitting rules
 * tested on their own also explain the comparison results, since unreadable pieces become 0 in
 * both.
 */
#include "app/UpdateVersion.h"
#include "app/UpdateInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct NewerCase {
    const char* current;
    const char* latest;
    bool newer;
};

TEST(UpdateVersion, IsNewerVersionComparesNumericPieces) {
    // An empty version on either side means not newer. For an empty current version this is a rule
    // of its own: zeros for the missing pieces would give 0 < 1 and thus an update.
    const NewerCase cases[] = {
        {"1.2.3", "1.2.10", true},  // numbers, not text
        {"1.2.3+45", "1.2.3+46", false},  // the build number is ignored
        {"1.2", "1.2.0", false},  // a missing piece counts as 0
        {"1.2.3", "1.3", true},
        {"2.0.0", "1.9.9", false},
        {"1.2.3", "", false},
        {"", "1.2.3", false},
        {"1.x.0", "1.0.1", true},  // an unreadable piece counts as 0
        {"1.2.3", "1.2.3", false},
        {"1.2.3-rc1", "1.2.3", false},  // a piece counts by its leading digits: "3-rc1" is 3
        {"1.2.3", "1.2.3-rc1", false},
        {"1.2.2", "1.2.3-rc1", true},
        {"1.2.2", "1.2.3beta", true},
        {"1.2.3.4", "1.2.3", false},  // current pieces past the latest's length are not looked at
        {"1.2.3", "1.2.3.1", true},
        {"1.2", "1.2.0.0.1", true},
        {" 1 . 2 ", "1.3", true},  // pieces are trimmed
        {"10.0", "9.99", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.current), QString::fromUtf8(c.latest)), c.newer)
            << c.current << " -> " << c.latest;
}

TEST(UpdateVersion, VersionPartsStopsAtPlusAndReadsBadPiecesAsZero) {
    EXPECT_EQ(versionParts("1.2.3+45"), (QList<int>{1, 2, 3}));
    // An empty or unreadable piece keeps its place as 0, so the pieces after it do not move up.
    EXPECT_EQ(versionParts("1..x"), (QList<int>{1, 0, 0}));
    EXPECT_EQ(versionParts("1.2.3-rc1"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(versionParts(" 4b. 5 .rc"), (QList<int>{4, 5, 0}));
    EXPECT_EQ(versionParts("7"), (QList<int>{7}));
    // A number too large for an int becomes 0 and is not clamped, so this version ranks as 1.0.
    EXPECT_EQ(versionParts("1.99999999999999999999"), (QList<int>{1, 0}));  // out of range
}

struct NameCase {
    const char* address;
    const char* name;
};

// Only the extension comes from the address; the base name is fixed. It is the text after the last
// dot of the last path segment, put in lower case and accepted with one to eight ASCII letters or
// digits. Anything else falls back to "exe".
TEST(UpdateVersion, InstallerFileNameTakesAShortExtensionOfTheLastSegment) {
    // The bare host address shows that ".com" is not taken for an extension. In the row with %5C,
    // the text after the last dot decodes to a backslash and "x", which the character rule
    // rejects.
    const NameCase cases[] = {
        {"https://dl.example.com/files/Setup.MSI", "kavoro_update.msi"},  // upper case
        {"https://dl.example.com/files/setup", "kavoro_update.exe"},  // 0: no dot
        {"https://dl.example.com/files/setup.", "kavoro_update.exe"},  // 0: dot, nothing after
        {"https://dl.example.com/files/setup.z", "kavoro_update.z"},  // 1
        {"https://dl.example.com/files/setup.abcdefgh", "kavoro_update.abcdefgh"},  // 8
        {"https://dl.example.com/files/setup.abcdefghi", "kavoro_update.exe"},  // 9
        {"https://dl.example.com/files/setup.exe?token=a.b&x=y.zip", "kavoro_update.exe"},  // the query is not the path
        {"https://dl.example.com/files/Kavoro.Setup.ZIP?v=2#part.msi", "kavoro_update.zip"},
        {"https://dl.example.com/files/app.msi/", "kavoro_update.msi"},  // last non-empty segment
        {"https://dl.example.com/", "kavoro_update.exe"},
        {"", "kavoro_update.exe"},
        {"not a url at all", "kavoro_update.exe"},
        {"https://dl.example.com/files/a.e%5C..%5Cx", "kavoro_update.exe"},  // no separators in the name
        {"https://dl.example.com/files/a.%D9%81%D8%A7", "kavoro_update.exe"},  // letters and digits only
    };
    for (const auto& c : cases)
        EXPECT_EQ(installerFileName(QString::fromUtf8(c.address)), QString::fromUtf8(c.name)) << c.address;
}

TEST(UpdateVersion, UpdateInfoReadsTheKeysBesideStatusAsText) {
    const auto full = UpdateInfo::fromJson(nlohmann::json::parse(
        R"({"status":"success","latest_version":"2.1.0","message":"نسخه تازه","download_url":"https://x/a.exe"})"));
    EXPECT_EQ(full.latestVersion, "2.1.0");
    EXPECT_EQ(full.message, QString::fromUtf8("نسخه تازه"));
    EXPECT_EQ(full.downloadUrl, "https://x/a.exe");

    // The number 2 is turned into text, a null message gives way to the default one, and a missing
    // address stays empty.
    const auto loose = UpdateInfo::fromJson(
        nlohmann::json::parse(R"({"status":"success","latest_version":2,"message":null,"data":{"download_url":"x"}})"));
    EXPECT_EQ(loose.latestVersion, "2");
    EXPECT_EQ(loose.message, QString::fromUtf8("بروزرسانی جدید در دسترس است."));
    EXPECT_EQ(loose.downloadUrl, "");  // inside `data` does not count

    // JSON that is not an object gives the default value instead of throwing.
    EXPECT_EQ(UpdateInfo::fromJson(nlohmann::json::array()), UpdateInfo{});
}

}  // namespace
