#pragma once

#include <exception>
#include <functional>
#include <QString>

// The client's debug log. Infrastructure writes upper-case prefixes
// ("DOWNLOAD PERSIST FAILED: ..."), feature code sentence case. Safe to call
// from any thread. Never pass a secret (a session token) to it.
void logLine(const QString& line);

// What a caught exception says, for a log line.
QString exceptionText(const std::exception& e);

// Tests watch the log through a sink; passing an empty function removes it.
using LogSink = std::function<void(const QString&)>;
void setLogSink(LogSink sink);
