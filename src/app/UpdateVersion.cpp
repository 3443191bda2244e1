/*
 * Compares dotted version texts piece by piece and derives the local file name for a downloaded
 * installer. Both work on text that comes from outside, so unreadable input falls back to a fixed
 * value, 0 for a version piece and "exe" for an extension, instead of failing.
 */
#include "app/UpdateVersion.h"

#include <QStringList>
#include <QUrl>

// For example "1.4.2+7" loses "+7" and gives 1, 4, 2.
QList<int> versionParts(const QString& version) {
    const qsizetype plus = version.indexOf(QLatin1Char('+'));
    const QString core = plus < 0 ? version : version.left(plus);
    QList<int> parts;
    const QStringList pieces = core.split(QLatin1Char('.'));
    parts.reserve(pieces.size());
    for (const QString& piece : pieces) {
        // A piece counts by the digits it starts with: "3-rc1" is 3, "x" is 0.
        const QString trimmed = piece.trimmed();
        qsizetype digits = 0;
        while (digits < trimmed.size() && trimmed.at(digits) >= u'0' && trimmed.at(digits) <= u'9') ++digits;
        bool ok = false;
        // The conversion fails for no digits and for a number too large for int; both count as 0.
        const int value = trimmed.left(digits).toInt(&ok);
        parts.append(ok ? value : 0);
    }
    return parts;
}

bool isNewerVersion(const QString& current, const QString& latest) {
    if (current.isEmpty() || latest.isEmpty()) return false;
    const QList<int> a = versionParts(current);
    const QList<int> b = versionParts(latest);
    // The first differing piece decides. Against current "1.4", latest "1.4.1" compares 1 with the
    // filled-in 0 and is newer; against current "1.4.1", latest "1.4" runs out of pieces after two
    // equal ones and is not.
    for (qsizetype i = 0; i < b.size(); ++i) {
        const int cur = i < a.size() ? a[i] : 0;
        if (b[i] > cur) return true;
        if (b[i] < cur) return false;
    }
    return false;
}

namespace {

bool isPlainExtension(const QString& ext) {
    if (ext.isEmpty() || ext.size() > 8) return false;
    for (const QChar c : ext) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!ascii) return false;  // keeps separators and odd characters out of the file name
    }
    return true;
}

}  // namespace

QString installerFileName(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    // QUrl's path leaves out the query and fragment, so ".../Setup.EXE?v=1.2" still yields "exe".
    const QString path = url.isValid() ? url.path() : QString();
    QString segment;
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty()) segment = segments.last();
    QString ext;
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) ext = segment.mid(dot + 1);
    if (isPlainExtension(ext)) return QStringLiteral("kavoro_update.") + ext.toLower();
    return QStringLiteral("kavoro_update.exe");
}
