/*
 * Turns the stored preference, or failing that the platform's folders, into a download folder
 * path, and creates that folder before returning it.
 */
#include "features/downloads/manager/DownloadManagerServiceFolder.h"

#include "core/Preferences.h"
#include "features/downloads/manager/DownloadSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace downloads {

QString defaultDownloadFolderFrom(const QString& downloadsDir, const QString& documentsDir, QChar separator) {
    QString base = downloadsDir.isEmpty() ? documentsDir : downloadsDir;
    if (base.isEmpty()) base = QDir::homePath();
    // cleanPath yields forward slashes, so the separator swap must follow it:
    // C:/Users/a/Downloads/ loses its last slash, then becomes C:\Users\a\Downloads.
    base = QDir::cleanPath(base);
    if (separator != u'/') base.replace(u'/', separator);
    // A root such as / keeps its slash through cleanPath; the check avoids doubling it.
    if (!base.endsWith(separator)) base += separator;
    return base + QStringLiteral("Kavoro");
}

QString defaultDownloadFolder() {
    return defaultDownloadFolderFrom(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                     QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                     QDir::separator());
}

void ensureFolderExists(const QString& folder) {
    if (folder.isEmpty()) return;
    QDir dir(folder);
    // mkpath also creates missing parent folders.
    if (!dir.exists()) dir.mkpath(QStringLiteral("."));
}

QString resolveDownloadFolder() {
    auto& prefs = Preferences::instance();
    const QString key = QString::fromLatin1(downloadprefs::path);
    QString folder = prefs.getString(key).value_or(QString());
    // The legacy text counts as unset; writing the default back makes later calls return the same
    // folder.
    if (folder.isEmpty() || folder == legacyDownloadFolderText()) {
        folder = defaultDownloadFolder();
        prefs.setString(key, folder);
    }
    ensureFolderExists(folder);
    return folder;
}

}  // namespace downloads
