#include "core/RemoteConfig.h"

#include "core/ClientSettings.h"
#include "core/JsonLimits.h"
#include "core/Preferences.h"
#include "core/WebAddress.h"

#include <nlohmann/json.hpp>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <string_view>

namespace {

struct Addresses {
    QString api = ClientSettings::builtInBaseUrl();
    QString download = ClientSettings::builtInBaseUrl();
};

Addresses& addresses() {
    static Addresses a;
    return a;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress addr(host);
    return !addr.isNull() && addr.isLoopback();
}

// A member that is a text holding an acceptable address, else nothing.
std::optional<QString> acceptableMember(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    const QString url = QString::fromStdString(it->get<std::string>());
    if (!isAcceptableBaseUrl(url)) return std::nullopt;
    return url;
}

// The saved addresses where they are acceptable; the current ones otherwise.
void useSavedAddresses() {
    Preferences& prefs = Preferences::instance();
    if (auto saved = prefs.getString(kApiUrlPreference); saved && isAcceptableBaseUrl(*saved)) addresses().api = *saved;
    if (auto saved = prefs.getString(kDownloadUrlPreference); saved && isAcceptableBaseUrl(*saved))
        addresses().download = *saved;
}

// Applies a 200 answer; false when the document cannot be used or saved.
bool applyDocument(const QByteArray& body) {
    const nlohmann::json doc = parseJsonLimitedOrDiscarded(std::string_view(body.constData(), size_t(body.size())));
    if (doc.is_discarded() || !doc.is_object()) return false;
    // Taken in the document's order: an address read before a member turns out
    // missing or unusable stays where no saved address replaces it.
    const auto api = acceptableMember(doc, "api_url");
    if (!api) return false;
    addresses().api = *api;
    const auto download = acceptableMember(doc, "dl_url");
    if (!download) return false;
    addresses().download = *download;
    Preferences& prefs = Preferences::instance();
    return prefs.setString(kApiUrlPreference, *api) && prefs.setString(kDownloadUrlPreference, *download);
}

}  // namespace

QString apiBaseUrl() { return addresses().api; }
QString downloadBaseUrl() { return addresses().download; }
void setApiBaseUrl(const QString& url) { addresses().api = url; }
void setDownloadBaseUrl(const QString& url) { addresses().download = url; }
void resetRemoteConfigToBuiltIn() { addresses() = Addresses{}; }

bool isAcceptableBaseUrl(const QString& text) {
    if (!isHttpAddress(text)) return false;
    const QUrl url(text, QUrl::StrictMode);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) return true;
    return isLoopbackHost(url.host());
}

QFuture<void> fetchRemoteConfig(const RemoteConfigOptions& options) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QString address = options.documentUrl.isEmpty() ? ClientSettings::configUrl() : options.documentUrl;
    const QUrl url(address);
    if (!isHttpAddress(address)) {
        useSavedAddresses();
        promise->finish();
        return promise->future();
    }

    // A plain manager of its own for this one request: no interceptors, no
    // client headers, and no connection left open afterwards.
    auto* nam = new QNetworkAccessManager;
    QNetworkRequest request(url);
    QNetworkReply* reply = nam->get(request);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the limit is meant exactly.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, nam, [nam, reply, promise] {
        nam->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status == 200 && applyDocument(reply->readAll());
        if (!ok) useSavedAddresses();
        promise->finish();
    });
    timer->start(options.timeoutMs);
    return promise->future();
}
