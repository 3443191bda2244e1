/*
 * Builds the widget tree every page lives in: this root holds a ResponsiveScope, which holds the
 * root Navigator. Process-wide settings and the scroll, focus and back-gesture hooks are installed
 * before any child exists, so the first page is already created under them.
 */
#include "app/RootApp.h"

#include "core/PlatformInfo.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/AppScrollBehavior.h"
#include "ui/foundation/AppStyle.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ThemePalette.h"
#include "ui/navigation/BackGesture.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <QApplication>
#include <QLocale>
#include <QToolTip>
#include <QVBoxLayout>

void RootApp::applyApplicationTheme() {
    static bool applied = false;
    // The flag is set before the work, so later calls, from another RootApp or from outside, leave
    // the palette and font as they are.
    if (applied) return;
    applied = true;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    AppStyle::install();
    // The theme's dark palette for what Qt draws itself (tooltips, context menus,
    // message boxes, its dialogs, focus and hover marks); screens set their own colours.
    QApplication::setPalette(theme::palette());
    QToolTip::setPalette(theme::palette());
    // Starts from the current application font, so its size and weight stay and the family alone
    // changes.
    QFont font = QApplication::font();
    font.setFamily(theme::kFontFamily);
    QApplication::setFont(font);
}

RootApp::RootApp(PageFactory firstPage, QWidget* parent) : QWidget(parent) {
    applyApplicationTheme();
    AppScrollBehavior::install();
    KeyboardFocus::install();
    BackGesture::install();
    setWindowTitle(theme::kAppTitle);
    setLayoutDirection(Qt::RightToLeft);
    fillWithPageBackground(this);
    QFont f = font();
    f.setFamily(theme::kFontFamily);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scope_ = new ResponsiveScope(this);
    scope_->setLayoutDirection(Qt::RightToLeft);
    layout->addWidget(scope_);
    navigator_ = new Navigator(NavigationService::rootNavigatorKey());
    navigator_->setLayoutDirection(Qt::RightToLeft);
    scope_->setChild(navigator_);
    // Gives the device type a first value from the size at construction, before the first page is
    // built.
    PlatformInfo::instance().updateDeviceType(QSizeF(size()));

    if (firstPage) {
        // An empty factory or a null page leaves the navigator without a page; neither is an error
        // here.
        if (QWidget* page = firstPage()) navigator_->push(buildPageRoute(page, AnimationType::fade));
    }
}

RootApp::~RootApp() = default;
