/*
 * Loads Qt's Persian catalogue into a translator parented to the application and installs it.
 */
#include "app/QtTranslations.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // "qt_fa" bundles the translations of Qt's modules the client uses (qtbase among them).
    if (!translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        logLine(QStringLiteral("Qt's Persian translations were not found; its own dialogs stay in English"));
        // The application is already its parent, so an unloaded translator would otherwise stay
        // allocated until exit.
        delete translator;
        return nullptr;
    }
    // Lookups start here; texts fetched earlier are not retranslated by this call alone.
    app.installTranslator(translator);
    return translator;
}
