#pragma once

#include <QString>

#include <optional>

// The one test every address from the server passes before it is played,
// launched, opened or downloaded: an absolute http or https address (scheme
// compared without case) with a host.
bool isHttpAddress(const QString& text);

// The same test, answering the address to hand on: its scheme and host in
// lower case (programs and the media engine take "HTTP://" for no address at
// all), everything else byte for byte. Absent when the test fails.
std::optional<QString> checkedHttpAddress(const QString& text);
