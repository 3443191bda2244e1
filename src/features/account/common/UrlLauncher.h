#pragma once

#include <QString>
#include <QUrl>

namespace account {

// Opens addresses in another application (the browser, the chat app). Screens
// and controllers take it by reference so tests can count what was opened.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Hands `url` to the desktop; false when nothing took it. On Linux this only
    // says that the desktop's opener started, not that a page opened.
    virtual bool openExternally(const QUrl& url) = 0;
    // Whether the desktop has an application for `scheme` ("tg"); http and
    // https always count as handled.
    virtual bool hasHandlerFor(const QString& scheme) = 0;
};

// The desktop's launcher (QDesktopServices; xdg-mime answers the scheme question).
UrlLauncher& desktopUrlLauncher();

}  // namespace account
