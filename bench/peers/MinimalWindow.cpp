// The peer of the start-up benchmark: the smallest Qt Widgets program with a window of the client's
// first size, linked only against Qt Widgets. The size is the first argument ("796x600"), as the
// benchmark saw the client's first frame on the same screen; without it the client's 1200 x 600.
#include <QApplication>
#include <QStringList>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSize size(1200, 600);
    const QStringList given = QApplication::arguments().value(1).split(QLatin1Char('x'));
    if (given.size() == 2 && given[0].toInt() > 0 && given[1].toInt() > 0)
        size = QSize(given[0].toInt(), given[1].toInt());
    QWidget window;
    window.setObjectName(QStringLiteral("emptyWindow"));
    window.resize(size);
    window.show();
    return app.exec();
}
