#pragma once

#include "features/player/links/MediaLink.h"

#include <optional>
#include <QList>
#include <QString>

namespace player {

// Pure rules that turn a title's flat list of links into the choices of its
// download and watch-online tabs.

// The links of one version, as one card shows them; links sorted by episode.
struct LinkVersionGroup {
    QString versionText;
    QList<MediaLink> links;

    bool operator==(const LinkVersionGroup&) const = default;
};

// The links matching every given criterion, in list order; an absent criterion is not tested.
QList<MediaLink> filterLinks(const QList<MediaLink>& links, std::optional<int> season = std::nullopt,
                             std::optional<int> episode = std::nullopt,
                             const std::optional<QString>& type = std::nullopt);
// Type texts without repeats, in order of first appearance.
QStringList distinctLinkTypes(const QList<MediaLink>& links);
// Season numbers above 0, without repeats, ascending.
QList<int> distinctSeasonNumbers(const QList<MediaLink>& links);
// Episode numbers above 0 of that season's links, without repeats, ascending.
QList<int> distinctEpisodeNumbers(const QList<MediaLink>& links, int season);
// The type to select first: the hard-subbed version, else the dubbed one, else the first.
std::optional<QString> defaultLinkType(const QStringList& types);

// The download tab's rank of a version text: 2160 for 4K, else the first known height.
int qualityRank(const QString& versionText);
// The version text of one link: quality, source and encoder joined, "نسخه نامشخص" when none.
QString linkVersionText(const MediaLink& link);
// Groups in order of first appearance, then by qualityRank descending (stable).
QList<LinkVersionGroup> groupLinksByVersion(const QList<MediaLink>& links);

// The watch tab's rank of a quality text: 2160 for 4K, else the number before a "p".
int watchQuality(const QString& quality);
// A new list, best watchQuality first; equal values keep their order.
QList<MediaLink> sortByWatchQuality(const QList<MediaLink>& links);

// One file's size behind "حجم فایل: ", or the average per episode in MB or GB.
QString linkSizeLabel(const QList<MediaLink>& links, bool singleFile);
// A size text read in megabytes ("1.5 GB" -> 1536); 0 when it holds no number.
double sizeInMegabytes(const QString& size);

// A file name made of the Latin title, SxxEyy, quality, source, encoder and the
// language mark, joined by dots, ending in ".mkv".
QString buildLinkFileName(bool singleFile, const MediaLink& link, const QString& title);

}  // namespace player
