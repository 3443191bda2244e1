/*
 * Keeps the sort orders in one table and answers every conversion from it, so a label, an API
 * value and a name cannot drift apart. Unknown input falls back to the default order.
 */
#include "core/MediaSort.h"

#include <array>
#include <QDebug>

namespace {
struct SortRow {
    MediaSort sort;
    const char* label;
    const char* apiValue;
    const char* name;
};
// The label of the default order carries its zero-width non-joiner, as the sort sheet shows it.
const std::array<SortRow, 5> kRows{{
    {MediaSort::defaultSort, "پیش\u200cفرض", "default", "defaultSort"},
    {MediaSort::newest, "جدیدترین", "newest", "newest"},
    {MediaSort::oldest, "قدیمی ترین", "oldest", "oldest"},
    {MediaSort::imdb, "امتیاز IMDB", "imdb", "imdb"},
    {MediaSort::popular, "بیشترین رای کاربران", "popular", "popular"},
}};

const SortRow& rowOf(MediaSort sort) {
    for (const SortRow& row : kRows)
        if (row.sort == sort) return row;
    // The fallback is the first row, so the default order must stay at the top of the table.
    return kRows[0];
}
}  // namespace

MediaSort mediaSortFromLabel(const QString& label) {
    // The match is exact, including the zero-width non-joiner; a default label without it still
    // gives defaultSort through the fallback.
    for (const SortRow& row : kRows)
        if (label == QString::fromUtf8(row.label)) return row.sort;
    return MediaSort::defaultSort;
}

QString mediaSortLabel(MediaSort sort) { return QString::fromUtf8(rowOf(sort).label); }
QString mediaSortApiValue(MediaSort sort) { return QString::fromLatin1(rowOf(sort).apiValue); }
QString mediaSortName(MediaSort sort) { return QStringLiteral("MediaSort.") + QString::fromLatin1(rowOf(sort).name); }

QStringList mediaSortLabels() {
    QStringList labels;
    for (const SortRow& row : kRows) labels << QString::fromUtf8(row.label);
    return labels;
}

QDebug operator<<(QDebug debug, MediaSort sort) {
    // Restores the stream's quoting on return, so noquote() does not affect what the caller prints
    // next.
    QDebugStateSaver saver(debug);
    debug.noquote() << mediaSortName(sort);
    return debug;
}
