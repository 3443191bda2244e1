#pragma once

#include "core/ContentRef.h"

#include <QList>
#include <QString>

namespace catalogue {

// One row of a title's details.
struct FactRow {
    QString label;
    QString value;
    QString icon;
};

// The rows the details card shows for a title, in order: the Japanese
// name only for an anime with a romaji title, the network only for series
// and anime; an empty value shows "-" (the release year as it comes).
QList<FactRow> titleFactRows(const QString& contentType, const ContentRef& content);

// Headings and role labels by type.
struct FactHeadings {
    QString card;
    QString actors;
    QString actorRole;
    QString directorRole;
};
FactHeadings factHeadingsFor(const QString& contentType);

}  // namespace catalogue
