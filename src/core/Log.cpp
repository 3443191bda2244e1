/*
 * Hands each line to the installed sink, if there is one, and then to qDebug.
 */
#include "core/Log.h"

#include <mutex>
#include <QDebug>

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void logLine(const QString& line) {
    LogSink sink;
    {
        // The sink is copied under the lock and called outside it, so it may log itself without
        // deadlocking.
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) sink(line);
    qDebug().noquote() << line;
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

QString exceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }
