/*
 * Swaps the splash for the main shell and then reports any preference damage found at start.
 * openMainShellFromSplash checks that the splash is still in place, replaceWithMainShell builds
 * the shell through the replaceable factory and pushes it, and tellPreferencesDamage shows the
 * notice on the new page.
 */
#include "app/SplashHandOver.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "shell/MainShell.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* makeMainShellPlaceholder(NavigationService&, int initialTab) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("mainShellPlaceholder"));
    // Keeps the requested tab readable on the page, which has no tabs of its own.
    page->setProperty("initialTab", initialTab);
    fillWithPageBackground(page);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("خانه"), page);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(theme::styleSheet(u"color: @onSurface; font-size: 24px;"));
    layout->addWidget(label);
    return page;
}

MainShellFactory& mainShellFactory() {
    // Returned by reference, so assigning to the result changes what every later hand-over builds.
    static MainShellFactory factory = [](NavigationService& navigation, int initialTab) -> QWidget* {
        return new shell::MainShell(navigation, initialTab);
    };
    return factory;
}

void replaceWithMainShell(NavigationService& navigation, const StartupTimings& timings) {
    Navigator* root = navigation.rootNavigatorState();
    if (!root) {
        logLine(QStringLiteral("SPLASH HAND-OVER FAILED: no root navigator"));
        return;
    }
    QWidget* shell = mainShellFactory()(navigation, kSplashHandOverTab);
    // A factory that returns null leaves the current page where it is.
    if (!shell) return;
    root->pushReplacement(
        buildPageRoute(shell, AnimationType::slideUp, timings.shellForwardMs, timings.shellReverseMs));
    // Comes after the push, so the shell has been handed to the navigator before a notice is shown
    // on it.
    tellPreferencesDamage(shell);
}

void tellPreferencesDamage(QWidget* page) {
    const std::optional<PreferencesDamage> damage = Preferences::instance().takeDamage();
    if (!damage) return;
    const QString notice = preferencesResetNotice(*damage);
    // Damage without a text to show ends here, with no empty snackbar.
    if (notice.isEmpty()) return;
    SnackOptions options;
    options.floating = true;
    // Long enough to read a list of what went back to its default.
    options.durationMs = 10000;
    showSnack(page, notice, options);
}

void openMainShellFromSplash(QWidget* splash, NavigationService& navigation, const StartupTimings& timings) {
    // A splash that has left its navigator must not hand over, since pushReplacement would then
    // replace whichever page is current.
    if (!splash || !Navigator::of(splash)) return;
    replaceWithMainShell(navigation, timings);
}
