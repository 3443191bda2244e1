/*
 * Turns titles into file names, compares target paths and finds free ones. sanitizeDownloadName
 * cleans and shortens a title, and freeDownloadPath then adds a number if the caller's test claims
 * the plain name. Both go through fitDownloadName, which leaves room for the extension and the
 * suffixes of the working files, so a name that fits as a target also fits as a part file.
 */
#include "features/downloads/manager/DownloadFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace downloads {

namespace {

bool isDroppedCharacter(char32_t u) {
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;  // control characters, NUL included
    if (u == 0x2028 || u == 0x2029) return true;  // line and paragraph separators
    if (u >= 0x202A && u <= 0x202E) return true;  // embeddings and overrides
    if (u >= 0x2066 && u <= 0x2069) return true;  // isolates
    return false;
}

// Marks that only steer the direction of the text around them: a name of nothing
// else shows as a bare extension.
bool isDirectionMark(QChar c) { return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C); }

int utf8Length(char32_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4; }

}  // namespace

bool isReservedDeviceName(const QString& name) {
    // Windows refuses these with any extension and trailing blanks or dots.
    QString base = name.section(u'.', 0, 0);
    while (base.endsWith(u' ')) base.chop(1);
    base = base.toUpper();
    if (base == QLatin1String("CON") || base == QLatin1String("PRN") || base == QLatin1String("AUX") ||
        base == QLatin1String("NUL") || base == QLatin1String("CONIN$") || base == QLatin1String("CONOUT$"))
        return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar d = base.at(3);
        // COM and LPT are also reserved with the superscript digits one, two and three, which are
        // not in the range 0 to 9.
        return (d >= u'0' && d <= u'9') || d == QChar(0x00B9) || d == QChar(0x00B2) || d == QChar(0x00B3);
    }
    return false;
}

QString fitDownloadName(const QString& name, const QString& tail, const QString& extension) {
    // The 1 is the dot. With no tail and "webm" this is 0 + 1 + 4 + 6 = 11, leaving 244 bytes for
    // the name, or 122 letters of two bytes each; the tail " (2)" lowers that to 240.
    const int reserved = int(tail.toUtf8().size()) + 1 + int(extension.toUtf8().size()) + kLongestDownloadSuffixBytes;
    const int budget = kMaxFileNameBytes - reserved;
    QString out;
    int bytes = 0;
    for (const char32_t u : name.toUcs4()) {
        const int n = utf8Length(u);
        // Stops before a character that would not fit whole, so no UTF-8 sequence is split.
        if (bytes + n > budget) break;
        bytes += n;
        out += QString::fromUcs4(&u, 1);
    }
    return out;
}

QString sanitizeDownloadName(const QString& title) {
    static const QString bad = QStringLiteral("\\/:*?\"<>| ");
    QString name;
    name.reserve(title.size());
    // Walks code points, not UTF-16 units, so a surrogate pair is kept as one character.
    for (const char32_t u : title.toUcs4()) {
        if (isDroppedCharacter(u)) continue;
        if (u < 0x10000 && bad.contains(QChar(char16_t(u))))
            name += u'_';
        else
            name += QString::fromUcs4(&u, 1);
    }
    // One extension at most is taken off: "film.webm.webm" keeps its first ".webm".
    for (const QString& ext : videoExtensions()) {
        const QString suffix = u'.' + ext;
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    // A leading dot hides the file; leading blanks of other kinds are lost by some systems.
    qsizetype lead = 0;
    while (lead < name.size() && (name.at(lead) == u'.' || name.at(lead).isSpace())) ++lead;
    name.remove(0, lead);
    // An empty name also passes this test, so a title of nothing but ".webm" or dots becomes "_".
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return isDirectionMark(c) || c.isSpace(); }))
        name = QStringLiteral("_");
    // Done before the cut, so that the added character is counted in the length.
    if (isReservedDeviceName(name)) name.prepend(u'_');
    return fitDownloadName(name, QString(), QStringLiteral("webm"));
}

QString downloadPathIdentity(const QString& savePath) {
    const QFileInfo info(savePath);
    QString folder = info.absolutePath();
    // The canonical path is empty for a folder that does not exist; the absolute one then stands.
    // Only the folder is resolved, so a link at the target itself keeps its own name.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty()) folder = canonical;
    return QDir::cleanPath(folder + u'/' + info.fileName());
}

bool downloadFilesExist(const QString& savePath) {
    // exists follows links and is false for a dangling one, so the link itself is asked for as
    // well.
    if (QFileInfo::exists(savePath) || QFileInfo(savePath).isSymLink()) return true;
    return QFileInfo::exists(savePath + QStringLiteral(".kvlock")) || downloadPartsExist(savePath);
}

bool downloadPartsExist(const QString& savePath) {
    for (const char* suffix : {".kvdl", ".kvtmp", ".part"})
        if (QFileInfo::exists(savePath + QLatin1String(suffix))) return true;
    for (int i = 0; i < 8; ++i)
        if (QFileInfo::exists(savePath + QStringLiteral(".part") + QString::number(i))) return true;
    return false;
}

QString freeDownloadPath(const QString& folder, const QString& name, const QString& extension,
                         const std::function<bool(const QString& path)>& taken) {
    const QString first = folder + u'/' + name + u'.' + extension;
    if (!taken || !taken(first)) return first;
    for (int n = 2; n < 10000; ++n) {
        const QString tail = QStringLiteral(" (") + QString::number(n) + u')';
        // The base name is cut anew for each number, because " (10)" takes a byte more than "
        // (9)".
        const QString candidate = folder + u'/' + fitDownloadName(name, tail, extension) + tail + u'.' + extension;
        if (!taken(candidate)) return candidate;
    }
    return first;
}

}  // namespace downloads
