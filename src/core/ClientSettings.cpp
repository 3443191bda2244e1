#include "core/ClientSettings.h"

#include <QByteArray>
#include <QtGlobal>

namespace ClientSettings {

QString value(const char* name, const QString& fallback) {
    const QByteArray var = QByteArray("KAVORO_") + QByteArray(name).toUpper();
    const QByteArray v = qgetenv(var.constData());
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

QString configUrl() { return value("config_url", QStringLiteral("https://config.kavoro.ir/app_config.json")); }
QString builtInBaseUrl() { return value("base_url", QStringLiteral("https://api.kavoro.ir")); }
QString chatBotName() { return value("chat_bot_name", QStringLiteral("KavoroLoginBot")); }
QString chatBotHost() { return value("chat_bot_host", QStringLiteral("t.me")); }
QString installerPublisher() { return value("installer_publisher", QStringLiteral("Kavoro")); }
QString contactTelegramUrl() { return value("contact_telegram", QStringLiteral("https://t.me/kavoro_support")); }
QString contactInstagramUrl() { return value("contact_instagram", QStringLiteral("https://instagram.com/kavoro.ir")); }
QString contactEmail() { return value("contact_email", QStringLiteral("support@kavoro.ir")); }
QString websiteUrl() { return value("website", QStringLiteral("https://kavoro.ir")); }

}  // namespace ClientSettings
