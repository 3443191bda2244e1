#include "app/AppResources.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavoro"));
    QApplication::setApplicationVersion(QStringLiteral(KAVORO_VERSION));
    initAppResources();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setFont(QFont(QStringLiteral("IRANSansX")));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kavoro"));
    window.setMinimumSize(1200, 600);
    window.setStyleSheet(QStringLiteral("background:#151515;"));
    window.show();
    return app.exec();
}
