#pragma once

#include "account/PageWindowFixture.h"
#include "shell/foundation/NavigationTimings.h"
#include "shell/foundation/Snackbar.h"
#include "shell/navigation/NavController.h"
#include "shell/navigation/Navigator.h"
#include "shell/navigation/PageRoute.h"
#include "shell/navigation/TrackedScreenState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QVBoxLayout>

// Types `text` into `w` one character at a time (any script).
inline void typeInto(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// The lists' screens sit in the same window as the account pages.
using ListsScreenTest = PageWindowTest;
