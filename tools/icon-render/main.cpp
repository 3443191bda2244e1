// Renders the application's drawing to the PNG sizes a desktop's icon theme looks for:
//   kavoro-icon-render SOURCE.svg OUT_DIR SIZE...   ->  OUT_DIR/SIZExSIZE.png
#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Exits with 2 for bad arguments and 1 when the drawing can't be read or an image can't be
// written.
int main(int argc, char** argv) {
    // Must be set before QGuiApplication is constructed, which is when the platform plugin is
    // chosen; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kavoro-icon-render SOURCE.svg OUT_DIR SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        // toInt gives 0 for text that is no number, so "abc" stops here too. Sizes earlier on the
        // command line have already been written.
        if (size <= 0) return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // Both %1 markers take the same value: 48 gives 48x48.png.
        const QString name = out.filePath(QStringLiteral("%1x%1.png").arg(size));
        if (!image.save(name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
