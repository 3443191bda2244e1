#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QStringList>

namespace catalogue {

// A list of the filter data read leniently from any JSON value:
// null: empty; a text: split at ",", pieces trimmed; an object: its values in
// order (null as ""); an array: each element, an object replaced by the first
// of "name", "title", "value", "label", "fa", "slug" that is present and not
// null; anything else: empty. Every result is trimmed and empty ones dropped.
QStringList parseFilterList(const nlohmann::json& value);

// The lists the service offers to the filters.
struct FilterData {
    QStringList genres;
    QStringList countries;
    QStringList ages;
    QStringList years;
    QStringList languages;
    QStringList statuses;

    static FilterData fromJson(const nlohmann::json& object);
    // The six keys in the order genres, countries, ages, years, languages, statuses.
    nlohmann::json toJson() const;

    bool operator==(const FilterData&) const = default;
};

}  // namespace catalogue
