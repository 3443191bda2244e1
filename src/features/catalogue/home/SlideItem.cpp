/*
 * Turns a JSON slides list into SlideItem values. parseSlides checks the list and passes its
 * elements to fromJson one by one; an exception from there goes straight through, so a caller gets
 * no partial list.
 */
#include "features/catalogue/home/SlideItem.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

SlideItem SlideItem::fromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("a slide is not an object"));
    SlideItem s;
    s.id = parseIntLoose(jsonMember(object, "id"));
    s.title = jsonText(jsonMember(object, "title"));
    s.image = jsonText(jsonMember(object, "image"));
    s.backdrop = jsonText(jsonMember(object, "backdrop"));
    s.rating = jsonText(jsonMember(object, "rating"));
    s.desc = jsonText(jsonMember(object, "desc"));
    const json& genres = jsonMember(object, "genres");
    // Null genres leave the list empty, while a value of another type that is not an array throws.
    if (!genres.is_null()) {
        if (!genres.is_array()) throwMalformed(QStringLiteral("slide genres are not a list"));
        for (const json& g : genres) {
            if (!g.is_string()) throwMalformed(QStringLiteral("a slide genre is not a text"));
            s.genres.append(QString::fromStdString(g.get<std::string>()));
        }
    }
    return s;
}

QList<SlideItem> parseSlides(const json& list, int limit) {
    QList<SlideItem> out;
    if (!list.is_array()) throwMalformed(QStringLiteral("slides are not a list"));
    for (const json& element : list) {
        // Checked before parsing, so elements past the limit are not looked at: with a limit of 5,
        // a malformed sixth slide does no harm.
        if (out.size() >= limit) break;
        out.append(SlideItem::fromJson(element));
    }
    return out;
}

}  // namespace catalogue
