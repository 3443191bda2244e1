#pragma once

#include <QString>
#include <QStringList>

class QDebug;

// The server orders of the title listings, in index order.
enum class MediaSort { defaultSort, newest, oldest, imdb, popular };

// The sort sheet's labels, the one mapping from label to order and wire value.
// Labels are compared as exact texts; any other label is the default order.
MediaSort mediaSortFromLabel(const QString& label);
QString mediaSortLabel(MediaSort sort);
// "default", "newest", "oldest", "imdb", "popular".
QString mediaSortApiValue(MediaSort sort);
// The wire value of a label ("default" for an unknown one).
inline QString mediaSortApiValueOfLabel(const QString& label) { return mediaSortApiValue(mediaSortFromLabel(label)); }
// The five labels in index order (the sort sheet's default options).
QStringList mediaSortLabels();
// "MediaSort." followed by the value's name.
QString mediaSortName(MediaSort sort);
QDebug operator<<(QDebug debug, MediaSort sort);

// The label every listing starts from.
inline QString defaultSortLabel() { return mediaSortLabel(MediaSort::defaultSort); }
