#pragma once

#include <QList>
#include <QString>

// Version comparison and installer naming of the self-update.

// The numeric pieces of a version text: the text before the first "+", split at
// "."; each piece trimmed and read by the digits it starts with ("3-rc1" is 3),
// 0 when it starts with none.
QList<int> versionParts(const QString& version);

// Whether `latest` names a newer release than `current`. Pieces are compared as
// numbers up to the length of the latest version's list; a missing current piece
// counts as 0. Equal versions and empty texts are not newer.
bool isNewerVersion(const QString& current, const QString& latest);

// "kavoro_update." followed by the lower-case extension of the address's last
// non-empty path segment when it has 1 to 8 letters or digits, else
// "kavoro_update.exe". The name is always a single plain path component.
QString installerFileName(const QString& address);
