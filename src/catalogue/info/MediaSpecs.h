#pragma once

#include "catalogue/media/ContentRef.h"

#include <QList>
#include <QString>

// One row of a title's specifications.
struct SpecRow {
    QString label;
    QString value;
    QString icon;
};

// The rows the specifications card shows for a title, in order: the Japanese
// name only for an anime with a romaji title, the network only for series
// and anime; an empty value shows "-" (the release year as it comes).
QList<SpecRow> mediaSpecRows(const QString& contentType, const ContentRef& content);

// Headings and role labels by type.
struct SpecHeadings {
    QString card;
    QString actors;
    QString actorRole;
    QString directorRole;
};
SpecHeadings specHeadingsFor(const QString& contentType);
