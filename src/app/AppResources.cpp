#include "app/AppResources.h"

#include "core/Log.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

static void initCompiledResources() { Q_INIT_RESOURCE(assets); }

namespace {

const QString kFontFolder = QStringLiteral(":/assets/fonts");
// The faces the splash's text needs; each further face costs a few
// milliseconds of font database work that the splash's content need not wait for.
const QStringList kFirstFrameFaces = {QStringLiteral("Vazirmatn-Regular.ttf"), QStringLiteral("Vazirmatn-Bold.ttf")};

QSet<QString>& registeredFaces() {
    static QSet<QString> faces;
    return faces;
}

void registerFaces(const QStringList& names) {
    const QDir fonts(kFontFolder);
    QStringList families;
    for (const QString& name : names) {
        if (registeredFaces().contains(name)) continue;
        registeredFaces().insert(name);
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

}  // namespace

void initFirstFrameResources() {
    static bool done = false;
    if (done) return;
    done = true;
    initCompiledResources();
}

void initSplashFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    initFirstFrameResources();
    const QStringList present = QDir(kFontFolder).entryList({QStringLiteral("*.ttf")}, QDir::Files);
    QStringList first;
    for (const QString& name : kFirstFrameFaces)
        if (present.contains(name)) first << name;
    // Without its own faces the splash takes whatever the folder holds.
    registerFaces(first.isEmpty() ? present : first);
}

void initRemainingFonts() {
    initSplashFonts();
    registerFaces(QDir(kFontFolder).entryList({QStringLiteral("*.ttf")}, QDir::Files));
}

void initAppResources() {
    initFirstFrameResources();
    initRemainingFonts();
}
