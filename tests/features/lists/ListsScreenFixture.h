#pragma once

#include "features/account/PageWindowFixture.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/TrackedScreenState.h"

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
