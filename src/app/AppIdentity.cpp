/*
 * Hands the shared name constants and the build's version to QGuiApplication's static setters.
 */
#include "app/AppIdentity.h"

#include <QGuiApplication>

void applyAppIdentity() {
    QGuiApplication::setApplicationName(kAppName);
    QGuiApplication::setApplicationVersion(QStringLiteral(KAVORO_VERSION));
    QGuiApplication::setDesktopFileName(kDesktopFileName);
}
