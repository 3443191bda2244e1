/*
 * Turns the "downloads" JSON of a title into MediaLink values. parseMediaLinks() filters the list
 * and hands each object to fromJson(), which reads every field leniently, so a badly formed entry
 * still gives a link.
 */
#include "features/player/links/MediaLink.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace player {

namespace {
int intField(const nlohmann::json& item, const char* key) {
    // Clamped because a plain cast would not keep a number beyond int: 3000000000 becomes
    // 2147483647.
    const qint64 v = parseIntLoose(jsonMember(item, key));
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

namespace linktypes {
QString original() { return QStringLiteral("زبان اصلی"); }
QString dubbed() { return QStringLiteral("دوبله فارسی"); }
QString hardSub() { return QStringLiteral("زیرنویس چسبیده"); }
QString unknown() { return QStringLiteral("نامشخص"); }
}  // namespace linktypes

MediaLink MediaLink::fromJson(const nlohmann::json& item) {
    MediaLink link;
    link.id = parseIntLoose(jsonMember(item, "id"));
    link.season = intField(item, "season");
    link.episode = intField(item, "episode");
    link.type = stringOr(jsonMember(item, "type"), linktypes::original());
    link.quality = stringOr(jsonMember(item, "quality"));
    link.source = stringOr(jsonMember(item, "source"));
    link.encoder = stringOr(jsonMember(item, "encoder"));
    link.size = stringOr(jsonMember(item, "size"));
    return link;
}

// Both tests search within the text, so dubbed() passes this one and hardSub() the next.
bool MediaLink::isDubbed() const { return type.contains(QStringLiteral("دوبله")); }
bool MediaLink::isSoftSub() const { return type.contains(QStringLiteral("زیرنویس")); }

QList<MediaLink> parseMediaLinks(const nlohmann::json& downloads) {
    QList<MediaLink> links;
    if (!downloads.is_array()) return links;
    // An upper bound: elements that are not objects are skipped below and leave spare room.
    links.reserve(qsizetype(downloads.size()));
    for (const auto& item : downloads)
        if (item.is_object()) links.append(MediaLink::fromJson(item));
    return links;
}

}  // namespace player
