// The peer of the start-up benchmark: the smallest Qt Widgets program with a window of the client's
// first size, linked only against Qt Widgets.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("emptyWindow"));
    window.resize(1200, 600);
    window.show();
    return app.exec();
}
