/*
 * Builds the labelled rows and headings of a title's specifications from its type and ContentRef.
 * The type text is compared exactly, case included, and both functions give an unrecognised type
 * the film treatment: no network row and the film headings. Row order is the order of the append
 * calls.
 */
#include "catalogue/info/MediaSpecs.h"

namespace {
// Only a truly empty text becomes a dash; one made of spaces is shown unchanged.
QString orDash(const QString& value) { return value.isEmpty() ? QStringLiteral("-") : value; }
}

QList<SpecRow> mediaSpecRows(const QString& type, const ContentRef& c) {
    QList<SpecRow> rows;
    const bool anime = type == QLatin1String("anime");
    // Trimming serves the test alone: a blank romaji title gives no row, while a real one is shown
    // with its spacing intact.
    if (anime && !c.mediaSpecRomajiTitle().trimmed().isEmpty())
        rows.append({QStringLiteral("اسم ژاپنی"), c.mediaSpecRomajiTitle(), QStringLiteral("assets/icons/language.svg")});
    const QStringList countries = c.mediaSpecCountries();
    // An empty list needs its own test, since joining it would give an empty value rather than the
    // dash.
    rows.append({QStringLiteral("محصول کشور"), countries.isEmpty() ? QStringLiteral("-") : countries.join(QStringLiteral("، ")),
                 QStringLiteral("assets/icons/country.svg")});
    rows.append({QStringLiteral("مدت زمان"), orDash(c.mediaSpecDuration()), QStringLiteral("assets/icons/duration.svg")});
    rows.append({QStringLiteral("زبان"), orDash(c.mediaSpecLanguage()), QStringLiteral("assets/icons/language.svg")});
    rows.append({QStringLiteral("سال انتشار"), c.mediaSpecReleaseYear(), QStringLiteral("assets/icons/yearrelease.svg")});
    rows.append({QStringLiteral("رده سنی"), orDash(c.mediaSpecAgeRating()), QStringLiteral("assets/icons/age.svg")});
    rows.append({QStringLiteral("وضعیت پخش"), orDash(c.mediaSpecStatus()), QStringLiteral("assets/icons/status.svg")});
    if (anime || type == QLatin1String("series"))
        rows.append({QStringLiteral("شبکه پخش"), orDash(c.mediaSpecNetwork()), QStringLiteral("assets/icons/tv.svg")});
    return rows;
}

SpecHeadings specHeadingsFor(const QString& type) {
    if (type == QLatin1String("anime"))
        return {QStringLiteral("مشخصات انیمه"), QStringLiteral("صداپیشگان"), QStringLiteral("صداپیشه"),
                QStringLiteral("کارگردان")};
    if (type == QLatin1String("series"))
        return {QStringLiteral("مشخصات سریال"), QStringLiteral("بازیگران"), QStringLiteral("بازیگر"),
                QStringLiteral("کارگردان")};
    // Reached by every type other than "anime" and "series", so a new type needs its own branch
    // above.
    return {QStringLiteral("مشخصات فیلم"), QStringLiteral("بازیگران"), QStringLiteral("بازیگر"),
            QStringLiteral("کارگردان")};
}
