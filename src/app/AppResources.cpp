#include "app/AppResources.h"

#include "core/Log.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

static void initCompiledResources() { Q_INIT_RESOURCE(assets); }

void initAppResources() {
    static bool done = false;
    if (done) return;
    done = true;
    initCompiledResources();
    QStringList families;
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(name));
        if (id < 0) {
            logLine(QStringLiteral("FONT LOAD FAILED: ") + name);
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family)) families << family;
    }
    // The interface names its face "IRANSansX"; the bundled face answers for it.
    if (!families.isEmpty()) QFont::insertSubstitutions(QStringLiteral("IRANSansX"), families);
}
