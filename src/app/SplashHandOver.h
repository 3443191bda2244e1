#pragma once

#include "app/StartupTimings.h"

#include <functional>

class NavigationService;
class QWidget;

// Builds the page the splash hands over to: the main shell opened on `initialTab`.
using MainShellFactory = std::function<QWidget*(NavigationService& navigation, int initialTab)>;

// The process-wide factory (builds MainShell; replaceable, e.g. by tests).
MainShellFactory& mainShellFactory();
// A plain stand-in page for the main shell (object name "mainShellPlaceholder").
QWidget* makeMainShellPlaceholder(NavigationService& navigation, int initialTab);

// The home tab the splash opens the main shell on.
inline constexpr int kSplashHandOverTab = 2;

// Replaces the root navigator's current page by the main shell on the home tab,
// with the slide-up transition (timings.shellForwardMs forward,
// timings.shellReverseMs reverse). Does nothing without a root navigator.
void replaceWithMainShell(NavigationService& navigation, const StartupTimings& timings = {});

// Tells the user once, on `page`'s window, what a damaged preference file cost
// at start (nothing when the file was sound).
void tellPreferencesDamage(QWidget* page);

// The splash's hand-over step: only while `splash` is still on a navigator.
void openMainShellFromSplash(QWidget* splash, NavigationService& navigation, const StartupTimings& timings = {});
