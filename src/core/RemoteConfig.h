#pragma once

#include <QFuture>
#include <QString>

// The two base addresses the client works with. They hold the built-in address
// (ClientSettings::builtInBaseUrl) until fetchRemoteConfig settles them.
QString apiBaseUrl();
QString downloadBaseUrl();
// Tests and tools only: the start-up sequence settles them with fetchRemoteConfig.
void setApiBaseUrl(const QString& url);
void setDownloadBaseUrl(const QString& url);
void resetRemoteConfigToBuiltIn();

inline const QString kApiUrlPreference = QStringLiteral("api_url");
inline const QString kDownloadUrlPreference = QStringLiteral("dl_url");

struct RemoteConfigOptions {
    QString documentUrl;  // empty: ClientSettings::configUrl()
    int timeoutMs = 5000;
};

// One plain GET of the configuration document (no interceptors, no client
// headers), given up after the time-out. A 200 answer whose `api_url` and
// `dl_url` are both acceptable addresses replaces both and saves them under the
// preferences "api_url" and "dl_url". Any failure (another status, time-out, no
// network, a malformed document, a missing or unacceptable member, a failed
// write) takes each address from its saved preference when that is acceptable,
// else leaves it as it was; an acceptable `api_url` read before the failure
// counts as "as it was". Never fails.
QFuture<void> fetchRemoteConfig(const RemoteConfigOptions& options = {});

// An absolute http(s) address with a host; plain http only for loopback hosts.
bool isAcceptableBaseUrl(const QString& url);
