#include "core/MediaCard.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
bool strictFlag(const json& object, const char* key) {
    const json& v = jsonMember(object, key);
    if (v.is_null()) return false;
    if (!v.is_boolean()) throwMalformed(QStringLiteral("card field %1 is not a boolean").arg(QLatin1String(key)));
    return v.get<bool>();
}

QStringList strictGenres(const json& object) {
    const json& v = jsonMember(object, "genres");
    QStringList out;
    if (v.is_null()) return out;
    if (!v.is_array()) throwMalformed(QStringLiteral("card genres is not a list"));
    out.reserve(static_cast<int>(v.size()));
    for (const json& g : v) {
        if (!g.is_string()) throwMalformed(QStringLiteral("card genre is not a text"));
        out.append(QString::fromStdString(g.get_ref<const std::string&>()));
    }
    return out;
}
}  // namespace

MediaCard mediaCardFromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("card is not an object"));
    MediaCard c;
    c.id = parseIntLoose(jsonMember(object, "id"));
    c.title = jsonText(jsonMember(object, "title"));
    c.image = jsonText(jsonMember(object, "image"));
    c.rating = jsonText(jsonMember(object, "rating"));
    c.genres = strictGenres(object);
    c.isAnime = strictFlag(object, "isAnime");
    const json& bottom = jsonMember(object, "bottomText");
    if (!bottom.is_null()) c.bottomText = jsonText(bottom);
    c.hasDub = strictFlag(object, "hasDub");
    c.hasSub = strictFlag(object, "hasSub");
    return c;
}
