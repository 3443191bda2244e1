/*
 * Resolves the profile folder anew on each call, caching nothing and creating nothing on disk.
 */
#include "core/ProfileFolder.h"

#include <QStandardPaths>

QString profileFolder() {
    QString folder = qEnvironmentVariable("KAVORO_PREFS_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kavoro");
    return folder;
}
