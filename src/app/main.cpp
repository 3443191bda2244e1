#include "app/AppResources.h"
#include "app/MainWindow.h"
#include "core/ImageCacheConfig.h"
#include "core/PlatformInfo.h"

#include <QApplication>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The media engine parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Kavoro"));
    QApplication::setApplicationVersion(QStringLiteral(KAVORO_VERSION));
    initAppResources();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setFont(QFont(QStringLiteral("IRANSansX")));

    // Until the root application takes the window over it is a plain dark page.
    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    WindowService::instance().setMainWindow(&window);
    if (PlatformInfo::instance().isDesktopPlatform) {
        prepareMainWindow(&window, WindowOptions{}, [&window] { return showMainWindow(&window); });
    }
    QWidget* page = new QWidget(&window);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, QColor(0x15, 0x15, 0x15));
    page->setPalette(pal);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The media engine is initialised by the player layer, once per process.
    // The shared image cache is configured from ImageCacheConfig by the image loader.
    return app.exec();
}
