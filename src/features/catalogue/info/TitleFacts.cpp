/*
 * Chooses the rows and wording of a title's details from its content type. Both functions compare
 * the type with "anime" and "series" and treat any other value as a film; they keep no state, so
 * the same input gives the same result.
 */
#include "features/catalogue/info/TitleFacts.h"

namespace catalogue {

namespace {
QString orDash(const QString& value) { return value.isEmpty() ? QStringLiteral("-") : value; }
}  // namespace

// The type sets the number of rows: a film has 6, a series 7 with the network, and an anime 7 or,
// with a romaji title, 8.
QList<FactRow> titleFactRows(const QString& type, const ContentRef& c) {
    QList<FactRow> rows;
    const bool anime = type == QLatin1String("anime");
    // Trimming is used for the test alone; the title is shown with its spaces as it came.
    if (anime && !c.titleFactRomajiTitle().trimmed().isEmpty())
        rows.append(
            {QStringLiteral("اسم ژاپنی"), c.titleFactRomajiTitle(), QStringLiteral("assets/icons/language.svg")});
    const QStringList countries = c.titleFactCountries();
    // An empty list would join to an empty text, so it is tested first to give "-".
    rows.append({QStringLiteral("محصول کشور"),
                 countries.isEmpty() ? QStringLiteral("-") : countries.join(QStringLiteral("، ")),
                 QStringLiteral("assets/icons/country.svg")});
    rows.append(
        {QStringLiteral("مدت زمان"), orDash(c.titleFactDuration()), QStringLiteral("assets/icons/duration.svg")});
    rows.append({QStringLiteral("زبان"), orDash(c.titleFactLanguage()), QStringLiteral("assets/icons/language.svg")});
    rows.append(
        {QStringLiteral("سال انتشار"), c.titleFactReleaseYear(), QStringLiteral("assets/icons/yearrelease.svg")});
    rows.append({QStringLiteral("رده سنی"), orDash(c.titleFactAgeRating()), QStringLiteral("assets/icons/age.svg")});
    rows.append({QStringLiteral("وضعیت پخش"), orDash(c.titleFactStatus()), QStringLiteral("assets/icons/status.svg")});
    if (anime || type == QLatin1String("series"))
        rows.append({QStringLiteral("شبکه پخش"), orDash(c.titleFactNetwork()), QStringLiteral("assets/icons/tv.svg")});
    return rows;
}

// The match is exact and case-sensitive: "Series" gets the film headings. The texts fill
// FactHeadings by position, so their order must follow its fields.
FactHeadings factHeadingsFor(const QString& type) {
    if (type == QLatin1String("anime"))
        return {QStringLiteral("مشخصات انیمه"), QStringLiteral("صداپیشگان"), QStringLiteral("صداپیشه"),
                QStringLiteral("کارگردان")};
    if (type == QLatin1String("series"))
        return {QStringLiteral("مشخصات سریال"), QStringLiteral("بازیگران"), QStringLiteral("بازیگر"),
                QStringLiteral("کارگردان")};
    return {QStringLiteral("مشخصات فیلم"), QStringLiteral("بازیگران"), QStringLiteral("بازیگر"),
            QStringLiteral("کارگردان")};
}

}  // namespace catalogue
