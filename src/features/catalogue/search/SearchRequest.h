#pragma once

#include "core/HttpClient.h"

#include <optional>
#include <QString>
#include <QVariant>

namespace catalogue {

// An advanced-filter query: ordered keys with their values ("type", "genre", ...).
using SearchFilter = QueryParams;

// A text search, a filter, or both. Without a filter it goes to api_search;
// with one to api_filter, the text as "q".
struct SearchRequest {
    QString query;  // may be empty
    std::optional<SearchFilter> filter;  // none: a plain text search
};

// A filter value's text form: "true"/"false" for a flag, decimal for a number;
// empty for a null value.
QString filterValueText(const QVariant& value);
// The value under `key`, or an invalid QVariant.
QVariant filterValue(const SearchFilter& filter, const QString& key);
// Replaces the value under `key` where it stands, or appends the key.
void setFilterValue(SearchFilter& filter, const QString& key, const QVariant& value);
// A filter handed over as text pairs.
SearchFilter searchFilterFromPairs(const QList<QPair<QString, QString>>& pairs);

}  // namespace catalogue
