#pragma once

#include <QString>

// The one test every address from the server passes before it is played,
// launched, opened or downloaded: an absolute http or https address (scheme
// compared without case) with a host.
bool isHttpAddress(const QString& text);
