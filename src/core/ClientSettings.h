#pragma once

#include <QString>

// Settings the client is built with. Each has a compiled-in default and can be
// overridden by the environment variable "KAVORO_" + its upper-case name, e.g.
// KAVORO_CONFIG_URL, which is how a developer points the client at the local
// service.
namespace ClientSettings {

// Address of the remote configuration document "app_config.json".
QString configUrl();
// Base address used until (and unless) the remote configuration supplies one.
QString builtInBaseUrl();
// Login chat bot: its user name and the host of its web links.
QString chatBotName();
QString chatBotHost();
// Publisher the installer of a self-update must be signed by.
QString installerPublisher();
// The About page: the service's web site, the chat-service handles (without the
// at sign) of its bot, support and copyright accounts, the designer's and the
// developer's names and handles, and the author of the page's quote. The
// handles' web links are on the chat service's host (chatBotHost).
QString websiteUrl();
QString contactBotHandle();
QString contactSupportHandle();
QString contactDmcaHandle();
QString contactDesignerName();
QString contactDesignerHandle();
QString contactDeveloperName();
QString contactDeveloperHandle();
QString aboutQuoteAuthor();

// Generic access: the override from the environment, else the default.
QString value(const char* name, const QString& fallback);

}  // namespace ClientSettings
