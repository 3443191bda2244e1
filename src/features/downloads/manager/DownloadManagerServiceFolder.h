#pragma once

#include <QString>

namespace downloads {

// Where the built-in downloader puts new files.

// The folder under downloadsDir (documentsDir when downloadsDir is empty),
// joined with "Kavoro" by the given separator.
QString defaultDownloadFolderFrom(const QString& downloadsDir, const QString& documentsDir, QChar separator);
// The platform's Downloads folder (else Documents), its own separator, "Kavoro".
QString defaultDownloadFolder();
// pref_path, replacing an empty or legacy value by defaultDownloadFolder() (and
// storing it back); the folder is created when missing. Never fails.
QString resolveDownloadFolder();
// Creates the folder with its missing parents; errors are ignored.
void ensureFolderExists(const QString& folder);

}  // namespace downloads
