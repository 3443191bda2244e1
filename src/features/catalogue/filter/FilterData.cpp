/*
 * Converts filter data between JSON and six string lists. Reading accepts a list as
 * comma-separated text, an object or an array, and drops blank entries; writing produces plain
 * arrays of strings, which the reader takes back.
 */
#include "features/catalogue/filter/FilterData.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

namespace {
void appendTrimmed(QStringList& out, const QString& text) {
    const QString t = text.trimmed();
    if (!t.isEmpty()) out.append(t);
}

QString entryName(const json& object) {
    // The first key with a non-null value wins, even if its text is blank: {"name": "", "title":
    // "x"} yields no entry, as the caller drops blanks.
    for (const char* key : {"name", "title", "value", "label", "fa", "slug"}) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null()) return jsonText(*it);
    }
    return {};
}
}  // namespace

// "a, b,,c" gives a, b and c. Null, numbers and booleans give an empty list; duplicates are kept.
QStringList parseFilterList(const json& value) {
    QStringList out;
    if (value.is_string()) {
        for (const QString& piece : QString::fromStdString(value.get<std::string>()).split(QLatin1Char(',')))
            appendTrimmed(out, piece);
    } else if (value.is_object()) {
        // Iterating an object visits its values, so the keys are lost; they only set the order,
        // which is sorted by key.
        for (const json& v : value) appendTrimmed(out, v.is_null() ? QString() : jsonText(v));
    } else if (value.is_array()) {
        for (const json& v : value) appendTrimmed(out, v.is_object() ? entryName(v) : jsonText(v));
    }
    return out;
}

FilterData FilterData::fromJson(const json& object) {
    FilterData d;
    d.genres = parseFilterList(jsonMember(object, "genres"));
    d.countries = parseFilterList(jsonMember(object, "countries"));
    d.ages = parseFilterList(jsonMember(object, "ages"));
    d.years = parseFilterList(jsonMember(object, "years"));
    d.languages = parseFilterList(jsonMember(object, "languages"));
    d.statuses = parseFilterList(jsonMember(object, "statuses"));
    return d;
}

json FilterData::toJson() const {
    auto list = [](const QStringList& l) {
        json a = json::array();
        for (const QString& s : l) a.push_back(s.toStdString());
        return a;
    };
    json o = json::object();
    o["genres"] = list(genres);
    o["countries"] = list(countries);
    o["ages"] = list(ages);
    o["years"] = list(years);
    o["languages"] = list(languages);
    o["statuses"] = list(statuses);
    return o;
}

}  // namespace catalogue
