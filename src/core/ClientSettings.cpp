/*
 * Supplies the client's built-in settings, each a key and a default passed through value(). The
 * environment is read again at every call and nothing is cached, so a variable changed while the
 * process runs shows in the next read.
 */
#include "core/ClientSettings.h"

#include <QByteArray>
#include <QtGlobal>

namespace ClientSettings {

// The key is upper-cased behind the prefix: "base_url" looks up KAVORO_BASE_URL, and the default
// is answered when that is unset.
QString value(const char* name, const QString& fallback) {
    const QByteArray var = QByteArray("KAVORO_") + QByteArray(name).toUpper();
    const QByteArray v = qgetenv(var.constData());
    // An empty variable counts as unset, so an override can replace a default but cannot blank it.
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

QString configUrl() { return value("config_url", QStringLiteral("https://config.kavoro.ir/app_config.json")); }
QString builtInBaseUrl() { return value("base_url", QStringLiteral("https://api.kavoro.ir")); }
QString chatBotName() { return value("chat_bot_name", QStringLiteral("KavoroLoginBot")); }
QString chatBotHost() { return value("chat_bot_host", QStringLiteral("t.me")); }
QString installerPublisher() { return value("installer_publisher", QStringLiteral("Kavoro")); }
QString websiteUrl() { return value("website", QStringLiteral("https://kavoro.ir")); }
QString contactBotHandle() { return value("contact_bot", QStringLiteral("KavoroBot")); }
QString contactSupportHandle() { return value("contact_support", QStringLiteral("Kavoro_Support")); }
QString contactDmcaHandle() { return value("contact_dmca", QStringLiteral("Kavoro_DMCA")); }
QString contactDesignerName() { return value("contact_designer_name", QStringLiteral("آرش نیک‌پور")); }
QString contactDesignerHandle() { return value("contact_designer", QStringLiteral("arash_nikpour")); }
QString contactDeveloperName() { return value("contact_developer_name", QStringLiteral("سینا مهرآبادی")); }
QString contactDeveloperHandle() { return value("contact_developer", QStringLiteral("sina_mehrabadi")); }
QString aboutQuoteAuthor() { return value("quote_author", QStringLiteral("بهرام کاوسی")); }

}  // namespace ClientSettings
