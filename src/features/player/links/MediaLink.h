#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace player {

// One file a title offers: a language version, season, episode and quality.
// Its address is not part of the title: it is resolved per link on demand.
struct MediaLink {
    qint64 id = 0;
    int season = 0;  // 0 for a film or an unnumbered file
    int episode = 0;  // 0 when unnumbered
    QString type;  // the language version, "زبان اصلی" by default
    QString quality;
    QString source;
    QString encoder;
    QString size;  // free text such as "700 MB" or "2.4 GB"

    // Lenient: numbers through parseIntLoose, texts in their text form, nothing trimmed.
    static MediaLink fromJson(const nlohmann::json& item);

    bool isDubbed() const;  // type contains "دوبله"
    bool isSoftSub() const;  // type contains "زیرنویس"

    bool operator==(const MediaLink&) const = default;
};

// The language versions the rules single out (compared with what the server sends).
namespace linktypes {
QString original();  // "زبان اصلی", also the default of a missing type
QString dubbed();  // "دوبله فارسی"
QString hardSub();  // "زیرنویس چسبیده"
QString unknown();  // "نامشخص", the one type of a title without links
}  // namespace linktypes

// The "downloads" value of a title: every element that is an object, in order;
// nothing when the value is not a list.
QList<MediaLink> parseMediaLinks(const nlohmann::json& downloads);

}  // namespace player
