#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

class Navigator;
class ResponsiveScope;

// The application's root: the theme (page background theme::kBackground, the
// "IRANSansX" family, en-US), right-to-left text around every page, the
// application-wide scroll behaviour, one ResponsiveScope above the root
// navigator, and PlatformInfo's device type kept in step with the width.
class RootApp : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*()>;
    // `firstPage` builds the root navigator's first page (the splash).
    explicit RootApp(PageFactory firstPage, QWidget* parent = nullptr);
    ~RootApp() override;

    Navigator* rootNavigator() const { return navigator_; }
    ResponsiveScope* responsiveScope() const { return scope_; }

    // Sets the process-wide theme (font, palette, direction, locale) once;
    // RootApp does it when built.
    static void applyApplicationTheme();

private:
    ResponsiveScope* scope_ = nullptr;
    Navigator* navigator_ = nullptr;
};
