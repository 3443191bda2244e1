#pragma once

#include <QString>

// The names the desktop knows the client by. The desktop file name is the installed desktop entry's id
// (dist/), and the application name is the window class the entry's StartupWMClass names, so the
// desktop shows the entry's icon and name for the window.
inline const QString kAppName = QStringLiteral("Kavoro");
inline const QString kDesktopFileName = QStringLiteral("ir.kavoro.Kavoro");

void applyAppIdentity();
