/*
 * Turns a flat list of links into what the tabs show: filtered lists, the types, seasons and
 * episodes to choose from, version groups, size labels and file names. The functions leave their
 * input unchanged and return new values; the only things kept between calls are constant patterns.
 * Grouping builds on the others: linkVersionText() gives the key that collects links, and
 * qualityRank() reads that same text to order the groups. Zero serves as "unknown" in the ranks
 * and sizes, and as "unnumbered" for seasons and episodes.
 */
#include "features/player/links/LinkRules.h"

#include "core/TextUtils.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace player {

// An absent criterion differs from 0: season 0 keeps only links whose season is 0, while no season
// keeps them all. With season 2 alone, every type and episode of season 2 stays.
QList<MediaLink> filterLinks(const QList<MediaLink>& links, std::optional<int> season, std::optional<int> episode,
                             const std::optional<QString>& type) {
    QList<MediaLink> out;
    for (const auto& l : links) {
        if (type && l.type != *type) continue;
        if (season && l.season != *season) continue;
        if (episode && l.episode != *episode) continue;
        out.append(l);
    }
    return out;
}

// The order of first appearance matters, because defaultLinkType() falls back to the first entry.
QStringList distinctLinkTypes(const QList<MediaLink>& links) {
    QStringList types;
    for (const auto& l : links)
        if (!types.contains(l.type)) types.append(l.type);
    return types;
}

namespace {
// The set already yields ascending values without repeats, so only the unnumbered ones need
// dropping: seasons 2, 0, 1, 2 become 1, 2.
QList<int> sortedPositive(const std::set<int>& values) {
    QList<int> out;
    for (int v : values)
        if (v > 0) out.append(v);
    return out;
}
}  // namespace

QList<int> distinctSeasonNumbers(const QList<MediaLink>& links) {
    std::set<int> seasons;
    for (const auto& l : links) seasons.insert(l.season);
    return sortedPositive(seasons);
}

QList<int> distinctEpisodeNumbers(const QList<MediaLink>& links, int season) {
    std::set<int> episodes;
    for (const auto& l : links)
        if (l.season == season) episodes.insert(l.episode);
    return sortedPositive(episodes);
}

std::optional<QString> defaultLinkType(const QStringList& types) {
    if (types.isEmpty()) return std::nullopt;
    if (types.contains(linktypes::hardSub())) return linktypes::hardSub();
    if (types.contains(linktypes::dubbed())) return linktypes::dubbed();
    return types.first();
}

// Takes the height that stands first in the text, not the largest, and needs no "p" after it: "720
// WEB 1080" ranks 720. A text without a known height ranks 0 and sorts last.
int qualityRank(const QString& versionText) {
    static const QRegularExpression heights(QStringLiteral("(1080|720|480|360|1440|576|240)"));
    const QString t = versionText.toLower();
    if (t.contains(QLatin1String("4k")) || t.contains(QLatin1String("2160"))) return 2160;
    const auto m = heights.match(t);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Blank parts are skipped, so quality "1080p", no source and encoder "x265" give "1080p x265". The
// result is also the grouping key: a difference in case or inner spacing makes a separate version.
QString linkVersionText(const MediaLink& link) {
    QStringList parts;
    for (const QString* p : {&link.quality, &link.source, &link.encoder})
        if (!p->trimmed().isEmpty()) parts.append(*p);
    const QString text = parts.join(QLatin1Char(' ')).trimmed();
    return text.isEmpty() ? QStringLiteral("نسخه نامشخص") : text;
}

QList<LinkVersionGroup> groupLinksByVersion(const QList<MediaLink>& links) {
    QList<LinkVersionGroup> groups;
    for (const auto& l : links) {
        const QString text = linkVersionText(l);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.versionText == text; });
        if (it == groups.end())
            groups.append({text, {l}});
        else
            it->links.append(l);
    }
    // Only the episode is compared, so links of several seasons would interleave; pass one
    // season's links for a clean run. Links with equal episodes keep their list order.
    for (auto& g : groups)
        std::stable_sort(g.links.begin(), g.links.end(),
                         [](const MediaLink& a, const MediaLink& b) { return a.episode < b.episode; });
    // Groups "720p A", "1080p B", "720p C" come out as "1080p B", "720p A", "720p C".
    std::stable_sort(groups.begin(), groups.end(), [](const LinkVersionGroup& a, const LinkVersionGroup& b) {
        return qualityRank(a.versionText) > qualityRank(b.versionText);
    });
    return groups;
}

// Stricter than qualityRank(): the digits must be followed by a "p", with optional spaces between.
// "720 P" gives 720, but a bare "1080" gives 0.
int watchQuality(const QString& quality) {
    static const QRegularExpression height(QStringLiteral("(\\d{3,4})\\s*p"));
    const QString t = quality.toLower();
    if (t.contains(QLatin1String("4k"))) return 2160;
    const auto m = height.match(t);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QList<MediaLink> sortByWatchQuality(const QList<MediaLink>& links) {
    QList<MediaLink> out = links;
    std::stable_sort(out.begin(), out.end(), [](const MediaLink& a, const MediaLink& b) {
        return watchQuality(a.quality) > watchQuality(b.quality);
    });
    return out;
}

// Commas count as thousands marks, so "1,400 MB" is 1400. A text without a gigabyte unit is read
// as megabytes, and digits other than 0-9 are not recognised.
double sizeInMegabytes(const QString& size) {
    // The first number of the text only: "700MB x265" is 700, not 700265.
    static const QRegularExpression number(QStringLiteral("[0-9][0-9,]*(\\.[0-9]+)?|\\.[0-9]+"));
    const QString t = size.toLower();
    const auto m = number.match(t);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double value = m.captured(0).remove(QLatin1Char(',')).toDouble(&ok);
    if (!ok || !(value > 0)) return 0;
    const bool gigabytes = t.contains(QLatin1String("gb")) || t.contains(QStringLiteral("گیگابایت"));
    return gigabytes ? value * 1024 : value;
}

// A single file shows its first link's size text unconverted. Otherwise the average covers only
// sizes that can be read: "700MB", an empty text and "500MB" give 600.0 MB, and an average of 1536
// is shown as 1.50 GB.
QString linkSizeLabel(const QList<MediaLink>& links, bool singleFile) {
    const QString unknown = QStringLiteral("حجم نامشخص");
    if (links.isEmpty()) return unknown;
    if (singleFile) {
        const QString& size = links.first().size;
        return size.isEmpty() ? unknown : QStringLiteral("حجم فایل: ") + isolateIfLatin(size);
    }
    double total = 0;
    int counted = 0;
    for (const auto& l : links) {
        if (l.size.isEmpty()) continue;
        const double mb = sizeInMegabytes(l.size);
        if (mb > 0) {
            total += mb;
            ++counted;
        }
    }
    // Also keeps the division below from running with a count of zero.
    if (counted == 0) return unknown;
    const double average = total / counted;
    const QString prefix = QStringLiteral("میانگین حجم هر قسمت: ");
    // The figure and its unit stay in their order inside the Persian line.
    if (average >= 1024) return prefix + ltrIsolate(QString::number(average / 1024, 'f', 2) + QStringLiteral(" GB"));
    return prefix + ltrIsolate(QString::number(average, 'f', 1) + QStringLiteral(" MB"));
}

namespace {
// Trimming follows the removal because dropped characters can leave spaces at the ends, which
// would turn into stray dots. Inner double spaces become double dots, which the caller collapses.
QString cleanPart(const QString& text, const QRegularExpression& dropped) {
    QString s = text;
    s.remove(dropped);
    s = s.trimmed();
    s.replace(QLatin1Char(' '), QLatin1Char('.'));
    return s;
}

bool hasLatinLetterOrDigit(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

// Title "The Show", season 1, episode 2, "1080p", "WEB-DL", "x265" and a dubbed type give
// "The.Show.S01E02.1080p.WEB-DL.x265.Farsi.Dubbed.mkv". The patterns list what may stay, so
// slashes and colons from the link's texts never reach the name; hyphens survive only in source
// and encoder.
QString buildLinkFileName(bool singleFile, const MediaLink& link, const QString& title) {
    static const QRegularExpression titleDrop(QStringLiteral("[^a-zA-Z0-9\\.\\ ]"));
    static const QRegularExpression qualityDrop(QStringLiteral("[^a-zA-Z0-9\\ \\.]"));
    static const QRegularExpression sourceDrop(QStringLiteral("[^a-zA-Z0-9\\-\\ \\.]"));
    static const QRegularExpression dotRuns(QStringLiteral("\\.+"));

    const QString fallback = QStringLiteral("Video");
    QString titlePart = cleanPart(title.isEmpty() ? fallback : title, titleDrop);
    // A title written without Latin letters would leave only the details, or
    // nothing at all: name it by the fallback and the link's own id so that two
    // such titles never share a file name.
    if (!hasLatinLetterOrDigit(titlePart)) titlePart = fallback + QLatin1Char('.') + QString::number(link.id);

    QStringList parts{titlePart};
    // One number above 0 is enough: season 0 with episode 5 gives "S00E05", while a link with
    // neither gets no mark.
    if (!singleFile && (link.season > 0 || link.episode > 0))
        parts.append(QLatin1Char('S') + twoDigits(link.season) + QLatin1Char('E') + twoDigits(link.episode));
    if (!link.quality.isEmpty()) parts.append(cleanPart(link.quality, qualityDrop));
    if (!link.source.isEmpty()) parts.append(cleanPart(link.source, sourceDrop));
    if (!link.encoder.isEmpty()) parts.append(cleanPart(link.encoder, sourceDrop));
    if (link.isDubbed())
        parts.append(QStringLiteral("Farsi.Dubbed"));
    else if (link.isSoftSub())
        parts.append(QStringLiteral("SoftSub"));
    // A part written wholly in dropped characters is now empty. Left in last place, it would put a
    // dot before the extension, which is added after the dot runs are collapsed.
    parts.removeAll(QString());

    QString name = parts.join(QLatin1Char('.'));
    name.replace(dotRuns, QStringLiteral("."));
    return name + QStringLiteral(".mkv");
}

}  // namespace player
