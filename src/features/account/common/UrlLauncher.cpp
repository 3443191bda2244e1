/*
 * Hands addresses to the desktop and finds out whether a scheme has an application, through one
 * shared launcher built on first use. The scheme question may run xdg-mime and blocks the calling
 * thread until that ends or times out.
 */
#include "features/account/common/UrlLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace account {

namespace {
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool openExternally(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }

    bool hasHandlerFor(const QString& scheme) override {
        // The comparisons and the pattern below expect lower case: "TG" is asked as "tg".
        const QString s = scheme.toLower();
        if (s == QLatin1String("http") || s == QLatin1String("https")) return true;
        // Only a plain scheme name reaches the helper, as one argument.
        static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9+.-]{0,31}$"));
        if (!plain.match(s).hasMatch()) return false;
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty()) return false;
        QProcess p;
        p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + s});
        // Also false when the program could not be started.
        if (!p.waitForFinished(2000)) {
            p.kill();
            // Gives the killed process time to end, since destroying a QProcess that still runs
            // blocks again.
            p.waitForFinished(500);
            return false;
        }
        // Exit code 0 is not enough: a handler's name must have been printed too.
        return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
    }
};
}  // namespace

UrlLauncher& desktopUrlLauncher() {
    static DesktopUrlLauncher launcher;
    return launcher;
}

}  // namespace account
