#include "features/downloads/manager/DownloadRetryPolicy.h"

#include <QTimer>

namespace downloads {

DownloadRetryPolicy::DownloadRetryPolicy(int delayMs, QObject* parent) : QObject(parent), delayMs_(delayMs) {}

DownloadRetryPolicy::~DownloadRetryPolicy() {
    for (QTimer* t : std::as_const(timers_)) delete t;
    timers_.clear();
}

bool DownloadRetryPolicy::isRetryableFailure(const QString& message) {
    // An expired link, a full disk and a compressed answer stay so on the next try.
    if (message.contains(QStringLiteral("منقضی")) || message.contains(QStringLiteral("فضای")) ||
        message.contains(QStringLiteral("فشرده")))
        return false;
    // "یافت نشد" as its own word: the stall text "دریافت نشد" holds the same letters.
    const QString notFound = QStringLiteral("یافت نشد");
    for (qsizetype i = message.indexOf(notFound); i >= 0; i = message.indexOf(notFound, i + 1)) {
        if (i == 0 || !message.at(i - 1).isLetter()) return false;
    }
    return true;
}

bool DownloadRetryPolicy::shouldRetry(const QString& message, int retriesSpent) {
    return isRetryableFailure(message) && retriesSpent < kMaxRetries;
}

void DownloadRetryPolicy::scheduleRetry(const QString& taskId, std::function<void()> onDue) {
    cancelRetry(taskId);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the retry waits the full delay.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(delayMs_);
    connect(timer, &QTimer::timeout, this, [this, taskId, timer, onDue = std::move(onDue)] {
        if (timers_.value(taskId) == timer) timers_.remove(taskId);
        timer->deleteLater();
        onDue();
    });
    timers_.insert(taskId, timer);
    timer->start();
}

void DownloadRetryPolicy::cancelRetry(const QString& taskId) {
    if (QTimer* t = timers_.take(taskId)) {
        t->stop();
        t->deleteLater();
    }
}

void DownloadRetryPolicy::cancelAll() {
    for (QTimer* t : std::as_const(timers_)) delete t;
    timers_.clear();
}

}  // namespace downloads
