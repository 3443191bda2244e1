/*
 * Checks the rules that turn a title's raw download list into what the links tabs show, without a
 * window or a service. JSON is parsed into MediaLink values, which are then filtered, grouped by
 * version, sorted, and described by a size label or a file name. Most tests are tables of input
 * and expected result, and a failing row prints its own text or name. The links carry distinct ids
 * wherever order matters, so one list of ids proves both the selection and the sequence.
 */
#include "features/player/links/LinkRules.h"
#include "core/TextUtils.h"

#include "core/TextUtils.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace player;

using nlohmann::json;

namespace {

// Builds a link from the fields the rules look at; source, encoder and size stay empty unless a
// test needs them.
MediaLink link(qint64 id, int season, int episode, const QString& type, const QString& quality,
               const QString& source = {}, const QString& encoder = {}, const QString& size = {}) {
    MediaLink l;
    l.id = id;
    l.season = season;
    l.episode = episode;
    l.type = type;
    l.quality = quality;
    l.source = source;
    l.encoder = encoder;
    l.size = size;
    return l;
}

const QString kOriginal = QStringLiteral("زبان اصلی");
const QString kDubbed = QStringLiteral("دوبله فارسی");
const QString kHardSub = QStringLiteral("زیرنویس چسبیده");

// Reduces links to their ids, in order, for comparison.
QList<qint64> ids(const QList<MediaLink>& links) {
    QList<qint64> out;
    for (const auto& l : links) out.append(l.id);
    return out;
}

TEST(MediaLinkParse, LenientFieldsAndDefaults) {
    // Each field is read leniently: the text "12" becomes 12, 1.9 is cut to 1, null becomes 0, and
    // an empty type falls back to the original language.
    const MediaLink l = MediaLink::fromJson(json{{"id", "12"}, {"season", 1.9}, {"episode", nullptr}, {"type", ""}});
    EXPECT_EQ(l.id, 12);
    EXPECT_EQ(l.season, 1);
    EXPECT_EQ(l.episode, 0);
    EXPECT_EQ(l.type, kOriginal);
    EXPECT_TRUE(l.quality.isEmpty() && l.source.isEmpty() && l.encoder.isEmpty() && l.size.isEmpty());

    // A number is accepted where text is expected, while text that is no number gives season 0.
    // Surrounding blanks are kept, so a type with a leading blank differs from the same type
    // without it.
    const MediaLink n = MediaLink::fromJson(
        json{{"id", 7}, {"quality", 1080}, {"size", " 700 MB "}, {"type", " دوبله فارسی"}, {"season", "x"}});
    EXPECT_EQ(n.quality, QStringLiteral("1080"));
    EXPECT_EQ(n.size, QStringLiteral(" 700 MB "));  // nothing trimmed
    EXPECT_EQ(n.type, QStringLiteral(" دوبله فارسی"));
    EXPECT_EQ(n.season, 0);
    // A value beyond the range of int is held at its maximum, as converting it directly would be
    // undefined.
    EXPECT_EQ(MediaLink::fromJson(json{{"season", 1e12}}).season, std::numeric_limits<int>::max());
}

TEST(MediaLinkParse, ListSkipsNonObjectsAndNonLists) {
    // Null, a single object and a string are not lists; each gives an empty result, and the lone
    // object is not taken as a list of one.
    EXPECT_TRUE(parseMediaLinks(json()).isEmpty());
    EXPECT_TRUE(parseMediaLinks(json{{"id", 1}}).isEmpty());
    EXPECT_TRUE(parseMediaLinks(json("downloads")).isEmpty());
    // Of six elements just the two objects survive, in their order; a bad element does not spoil
    // the rest.
    const auto links = parseMediaLinks(json::array({json{{"id", 1}}, 5, "x", nullptr, json::array(), json{{"id", 2}}}));
    EXPECT_EQ(ids(links), (QList<qint64>{1, 2}));
}

// Both marks are read from the words of the type and are independent, so a combined type carries
// both. The type in kHardSub counts as isSoftSub() too.
TEST(MediaLinkParse, DubAndSubMarks) {
    struct Case {
        QString type;
        bool dubbed;
        bool softSub;
    };
    const Case cases[] = {
        {kOriginal, false, false},
        {kDubbed, true, false},
        {kHardSub, false, true},
        {QStringLiteral("زیرنویس فارسی"), false, true},
        {QStringLiteral("دوبله و زیرنویس"), true, true},
    };
    for (const auto& c : cases) {
        MediaLink l;
        l.type = c.type;
        EXPECT_EQ(l.isDubbed(), c.dubbed) << c.type.toStdString();
        EXPECT_EQ(l.isSoftSub(), c.softSub) << c.type.toStdString();
    }
}

TEST(LinkRules, FilterAndDistinct) {
    // The seasons and episodes are deliberately out of order, and link 4 has neither, to show what
    // is sorted and what is left out.
    const QList<MediaLink> links = {
        link(1, 2, 3, kOriginal, "720p"),  link(2, 1, 1, kDubbed, "720p"), link(3, 1, 2, kOriginal, "1080p"),
        link(4, 0, 0, kOriginal, "1080p"), link(5, 2, 1, kDubbed, "720p"), link(6, 1, 2, kOriginal, "720p"),
    };
    // A criterion that is not given does not restrict; those given must all hold, and the input
    // order is kept.
    EXPECT_EQ(ids(filterLinks(links)), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ids(filterLinks(links, 1)), (QList<qint64>{2, 3, 6}));
    EXPECT_EQ(ids(filterLinks(links, 1, 2)), (QList<qint64>{3, 6}));
    EXPECT_EQ(ids(filterLinks(links, std::nullopt, std::nullopt, kDubbed)), (QList<qint64>{2, 5}));
    EXPECT_EQ(ids(filterLinks(links, 2, 1, kDubbed)), (QList<qint64>{5}));
    EXPECT_TRUE(filterLinks(links, 3).isEmpty());

    // Types keep the order of first appearance, unlike the numbers below, which come sorted.
    EXPECT_EQ(distinctLinkTypes(links), (QStringList{kOriginal, kDubbed}));
    // Season 0 of link 4 means no season and is not listed.
    EXPECT_EQ(distinctSeasonNumbers(links), (QList<int>{1, 2}));
    EXPECT_EQ(distinctEpisodeNumbers(links, 1), (QList<int>{1, 2}));
    // Season 2 holds episode 3 in link 1 and episode 1 in link 5, so sorting gives 1, 3.
    EXPECT_EQ(distinctEpisodeNumbers(links, 2), (QList<int>{1, 3}));
    EXPECT_TRUE(distinctEpisodeNumbers(links, 0).isEmpty());
    // Negative seasons are left out just like 0.
    EXPECT_TRUE(distinctSeasonNumbers({link(1, 0, 4, kOriginal, ""), link(2, -1, 0, kOriginal, "")}).isEmpty());
}

TEST(LinkRules, DefaultType) {
    struct Case {
        QStringList types;
        std::optional<QString> expected;
    };
    // A subtitled type wins over a dubbed one, and a dubbed one over the original. With neither
    // present the first type is taken, even ahead of the original language; no types give no
    // value.
    const Case cases[] = {
        {{kOriginal, kDubbed}, kDubbed},
        {{kOriginal, kDubbed, kHardSub}, kHardSub},
        {{kOriginal}, kOriginal},
        {{QStringLiteral("نسخه کارگردان"), kOriginal}, QStringLiteral("نسخه کارگردان")},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultLinkType(c.types), c.expected) << c.types.join(',').toStdString();
}

TEST(LinkRules, QualityRanks) {
    struct Case {
        const char* text;
        int download;
        int watch;
    };
    // Both rules read 4K as 2160, but a bare "1080" counts for downloads alone, since the watch
    // rule wants the p. In "10800p" the download rule takes the leading 1080, while the watch rule
    // takes the four digits before the p, 0800, which is 800. Text without a readable quality
    // ranks 0.
    const Case cases[] = {
        {"4K HDR", 2160, 2160},
        {"2160p", 2160, 2160},
        {"1080p BluRay x265", 1080, 1080},
        {"720p WEB-DL", 720, 720},
        {"1080", 1080, 0},
        {"HD", 0, 0},
        {"", 0, 0},
        {"480p 1080", 480, 480},  // leftmost match wins
        {"1440p", 1440, 1440},
        {"576 p", 576, 576},
        {"x264 720p", 720, 720},
        {"WEB-DL 10800p", 1080, 800},  // the two rules read such a text differently
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qualityRank(QString::fromUtf8(c.text)), c.download) << c.text;
        EXPECT_EQ(watchQuality(QString::fromUtf8(c.text)), c.watch) << c.text;
    }
}

TEST(LinkRules, GroupsByVersionBestFirst) {
    // Links 1, 4 and 6 share quality, source and encoder and form one version. Link 5 has nothing
    // but blanks, so it gets the name for an unknown version and, with rank 0, the last place.
    const QList<MediaLink> links = {
        link(1, 1, 2, kOriginal, "720p", "WEB-DL"), link(2, 1, 1, kOriginal, "1080p", "BluRay", "x265"),
        link(3, 1, 1, kOriginal, "4K", "HDR"),      link(4, 1, 1, kOriginal, "720p", "WEB-DL"),
        link(5, 1, 1, kOriginal, "", " ", ""),      link(6, 1, 3, kOriginal, "720p", "WEB-DL"),
    };
    const auto groups = groupLinksByVersion(links);
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].versionText, QStringLiteral("4K HDR"));
    EXPECT_EQ(groups[1].versionText, QStringLiteral("1080p BluRay x265"));
    EXPECT_EQ(groups[2].versionText, QStringLiteral("720p WEB-DL"));
    // Their episodes are 2, 1 and 3 for ids 1, 4 and 6, hence 4, 1, 6.
    EXPECT_EQ(ids(groups[2].links), (QList<qint64>{4, 1, 6}));  // by episode
    EXPECT_EQ(groups[3].versionText, QStringLiteral("نسخه نامشخص"));

    // Inner blanks of a part stay; surrounding ones of the whole are trimmed.
    EXPECT_EQ(linkVersionText(link(1, 0, 0, kOriginal, " 1080p", "Blu Ray", "")), QStringLiteral("1080p Blu Ray"));
    // Equal ranks keep their first appearance.
    const auto same = groupLinksByVersion({link(1, 0, 0, kOriginal, "HD"), link(2, 0, 0, kOriginal, "SD")});
    EXPECT_EQ(same[0].versionText, QStringLiteral("HD"));
    EXPECT_TRUE(groupLinksByVersion({}).isEmpty());
}

TEST(LinkRules, SortsForWatching) {
    const QList<MediaLink> links = {link(1, 0, 0, kOriginal, "720p"), link(2, 0, 0, kOriginal, "1080p"),
                                    link(3, 0, 0, kOriginal, "4K"), link(4, 0, 0, kOriginal, "HD"),
                                    link(5, 0, 0, kOriginal, "1080P")};
    // Links 2 and 5 both count as 1080, as the capital P is accepted, and keep their order. "HD"
    // has no readable height and goes last.
    EXPECT_EQ(ids(sortByWatchQuality(links)), (QList<qint64>{3, 2, 5, 1, 4}));
}

TEST(LinkRules, SizeLabels) {
    // Makes one link per size, with ids and episodes counted from 1.
    auto sized = [](std::initializer_list<const char*> sizes) {
        QList<MediaLink> out;
        int n = 0;
        for (const char* s : sizes) {
            ++n;
            out.append(link(n, 1, n, kOriginal, "", "", "", QString::fromUtf8(s)));
        }
        return out;
    };
    struct Case {
        const char* name;
        QList<MediaLink> links;
        bool single;
        QString expected;
    };
    // Averages count readable sizes only: 700 and 300 MB give 500, not 333, beside an empty one.
    // Units are brought to MB with 1024 to the GB, so 700 MB and 1.5 GB are 2236 MB, on average
    // 1118 MB or 1.09 GB. Likewise 1,200 MB is shown as 1.17 GB. A size of 0 counts as unreadable.
    const Case cases[] = {
        {"average in MB", sized({"700 MB", "300 MB", ""}), false,
         QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("500.0 MB"))},
        {"mixed units", sized({"700 MB", "1.5 GB"}), false,
         QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("1.09 GB"))},
        {"persian unit", sized({"1.2 GB", "1 گیگابایت"}), false,
         QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("1.10 GB"))},
        {"unrelated digits stay apart", sized({"700MB x265", "300 MB"}), false,
         QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("500.0 MB"))},
        {"thousands separator", sized({"1,200 MB"}), false,
         QStringLiteral("میانگین حجم هر قسمت: ") + ltrIsolate(QStringLiteral("1.17 GB"))},
        {"no readable size", sized({"نامعلوم", "0 MB", ""}), false, QStringLiteral("حجم نامشخص")},
        {"no links", {}, false, QStringLiteral("حجم نامشخص")},
        {"single file", sized({"2.4 GB", "700 MB"}), true,
         QStringLiteral("حجم فایل: ") + ltrIsolate(QStringLiteral("2.4 GB"))},
        {"single file without size", sized({""}), true, QStringLiteral("حجم نامشخص")},
    };
    // With single set the label repeats the first link's own size and averages nothing, so 2.4 GB
    // stands although a 700 MB link follows.
    for (const auto& c : cases) EXPECT_EQ(linkSizeLabel(c.links, c.single), c.expected) << c.name;
}

TEST(LinkRules, FileNames) {
    struct Case {
        const char* name;
        bool single;
        MediaLink link;
        QString title;
        QString expected;
    };
    // The parts are joined by dots: title, season and episode, quality, source, encoder, language
    // mark. Numbers are padded to two digits but not cut, so episode 123 gives E123, and season 0
    // drops the whole part. A hyphen is lost from the quality but kept in the source: WEBDL
    // against WEB-DL. An empty title becomes plain Video, without the link id.
    const Case cases[] = {
        {"series episode", false, link(1, 1, 5, kDubbed, "1080p", "WEB-DL", "x265"), "The Long Road",
         "The.Long.Road.S01E05.1080p.WEB-DL.x265.Farsi.Dubbed.mkv"},
        {"no title, long episode", false, link(2, 1, 123, kOriginal, "WEB-DL"), "", "Video.S01E123.WEBDL.mkv"},
        {"film ignores its season", true, link(3, 2, 4, kHardSub, "720p"), "Road: Part II!",
         "Road.Part.II.720p.SoftSub.mkv"},
        {"dot runs collapse", false, link(4, 0, 0, kOriginal, "4K .HDR"), "A  . B", "A.B.4K.HDR.mkv"},
        {"season without episode", false, link(5, 3, 0, kOriginal, ""), "Show", "Show.S03E00.mkv"},
        // A title without Latin letters is named by the fallback and the link id, never ".mkv".
        {"persian title", true, link(812, 0, 0, kOriginal, ""), "جاده طولانی", "Video.812.mkv"},
        {"persian series", false, link(77, 2, 3, kDubbed, "1080p"), "سریال", "Video.77.S02E03.1080p.Farsi.Dubbed.mkv"},
        {"punctuation title", true, link(9, 0, 0, kOriginal, "HD"), "...", "Video.9.HD.mkv"},
    };
    for (const auto& c : cases) EXPECT_EQ(buildLinkFileName(c.single, c.link, c.title), c.expected) << c.name;

    // Two titles without Latin letters never collide.
    EXPECT_NE(buildLinkFileName(true, link(1, 0, 0, kOriginal, "1080p"), QStringLiteral("فیلم یک")),
              buildLinkFileName(true, link(2, 0, 0, kOriginal, "1080p"), QStringLiteral("فیلم دو")));
}

}  // namespace
