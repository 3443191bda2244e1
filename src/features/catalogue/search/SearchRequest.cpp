/*
 * Helpers that read and change a filter as an ordered list of pairs, where lookups are linear and
 * the first entry under a key counts.
 */
#include "features/catalogue/search/SearchRequest.h"

namespace catalogue {

QString filterValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QVariant filterValue(const SearchFilter& filter, const QString& key) {
    for (const auto& [k, v] : filter)
        if (k == key) return v;
    return {};
}

// Replacing in place keeps the order of the keys. Should a key occur twice, only its first entry
// changes.
void setFilterValue(SearchFilter& filter, const QString& key, const QVariant& value) {
    for (auto& entry : filter)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    filter.append({key, value});
}

// Copies pairs in order, repeated keys included.
SearchFilter searchFilterFromPairs(const QList<QPair<QString, QString>>& pairs) {
    SearchFilter filter;
    for (const auto& [k, v] : pairs) filter.append({k, v});
    return filter;
}

}  // namespace catalogue
