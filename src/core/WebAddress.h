#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The one test every address from the server passes before it is played,
// launched, opened or downloaded: an absolute http or https address (scheme
// compared without case) with a host.
bool isHttpAddress(const QString& text);

// The same test, answering the address to hand on: its scheme in lower case
// (programs and the media engine take "HTTP://" for no address at all), its
// host in the one form the network layer reads it as (a numeric form such as
// 0x7f000001 or 127.1 dotted, a Unicode name in its ASCII form, lower case),
// everything else byte for byte. Absent when the test fails.
std::optional<QString> checkedHttpAddress(const QString& text);

// An address as a log line may show it: scheme, host and path only (no user
// information, port, query or fragment, which may carry a secret).
QString loggableAddress(const QUrl& url);
