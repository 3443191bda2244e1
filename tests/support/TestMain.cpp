#include "app/AppResources.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test program runs with a widget application (offscreen under ctest)
// and the compiled-in assets registered.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kavoro-tests"));
    initAppResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
