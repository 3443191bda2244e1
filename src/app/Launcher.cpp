#include "app/Launcher.h"

#include "app/AppIdentity.h"
#include "app/ClientModule.h"
#include "app/MainWindowPlacement.h"
#include "app/VeiledPage.h"
#include "core/AllocatorLimits.h"
#include "core/Log.h"
#include "core/ProfileFolder.h"
#include "core/ProfileLock.h"
#include "ui/foundation/ThemePalette.h"

#include <dlfcn.h>
#include <functional>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <thread>

static void initLauncherResources() { Q_INIT_RESOURCE(Launcher); }

namespace {

// The launcher's own copy of the interface's face: its messages show when the client's resources are not
// there, and Persian needs a face that has its letters.
QFont launcherFont() {
    initLauncherResources();
    QFont font = QApplication::font();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/launcher/Vazirmatn-Regular.ttf"));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) font.setFamilies(families);
    return font;
}

// A Persian message the user confirms; the caller ends the run after it.
void showMessage(const QString& text) {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // The client's own dark look (Fusion on the theme's palette), without the platform's warning picture.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(theme::palette());
    QMessageBox box(QMessageBox::NoIcon, kAppName, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("launcherMessage"));
    box.setTextFormat(Qt::PlainText);
    box.setFont(launcherFont());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    // A desktop's theme gives the button its own picture, which pushes the label past the button's edge.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

// Loads the client module off the window's thread, so that the window keeps answering while the loader
// maps and relocates the module and every library behind it; the result is handed back on the window's
// thread.
class ClientModuleLoader : public QObject {
public:
    using Done = std::function<void(ClientModuleEntry entry, const QString& error)>;

    ~ClientModuleLoader() override {
        if (worker_.joinable()) worker_.join();
    }

    void start(const QString& path, Done done) {
        done_ = std::move(done);
        worker_ = std::thread([this, file = QFile::encodeName(path)] {
            ClientModuleEntry entry = nullptr;
            QString error;
            // Resolved in full now, on this thread, rather than piecemeal on the window's thread later.
            if (void* handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL)) {
                entry = reinterpret_cast<ClientModuleEntry>(::dlsym(handle, kClientModuleEntryName));
                if (!entry) error = QString::fromLocal8Bit(::dlerror());
            } else {
                error = QString::fromLocal8Bit(::dlerror());
            }
            QMetaObject::invokeMethod(
                this,
                [this, entry, error] {
                    worker_.join();
                    done_(entry, error);
                },
                Qt::QueuedConnection);
        });
    }

private:
    std::thread worker_;
    Done done_;
};

// The window shows the client's first frame on its own: the veiled page, in one colour.
void paintVeiledPage(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, veiledPageColour());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

}  // namespace

int runLauncher(int argc, char** argv) {
    allocatorLimits::setForStart();
    QApplication app(argc, argv);
    applyAppIdentity();
    // One running copy per profile, checked before anything reads or writes it (and before any window).
    ProfileLock profile(profileFolder());
    if (!profile.tryAcquire()) {
        logLine(QStringLiteral("PROFILE IN USE: ") + profile.lockPath());
        showMessage(kProfileInUseMessage);
        return kProfileInUseExitCode;
    }

    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    paintVeiledPage(&window);
    // Found through the executable's own path, never a search path or the working folder.
    const QString module =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(kClientModuleRelativePath));
    ClientModuleLoader loader;
    WindowOptions options;
    options.transparentBackground = false;
    prepareMainWindow(&window, options, [&] {
        return showMainWindow(&window).then(&window, [&] {
            loader.start(module, [&](ClientModuleEntry entry, const QString& error) {
                if (!entry) {
                    logLine(QStringLiteral("CLIENT MODULE NOT LOADED: ") + module + QStringLiteral(": ") + error);
                    window.hide();
                    showMessage(kClientModuleMissingMessage);
                    QCoreApplication::exit(kClientModuleMissingExitCode);
                    return;
                }
                entry(&app, &window);
            });
        });
    });
    return app.exec();
}
