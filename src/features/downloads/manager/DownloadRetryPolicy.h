#pragma once

// When a failed download runs again: up to three automatic retries, each after
// a fixed delay, unless the failure's text shows an expired link, a file missing
// on the server or a disk problem. Holds the pending retry timers, one per task.

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace downloads {

class DownloadRetryPolicy : public QObject {
public:
    static constexpr int kMaxRetries = 3;

    explicit DownloadRetryPolicy(int delayMs, QObject* parent = nullptr);
    ~DownloadRetryPolicy() override;

    // Not retried: expired link, file missing on the server, disk problem.
    static bool isRetryableFailure(const QString& message);
    // Whether a failure gets another run after `retriesSpent` automatic retries.
    static bool shouldRetry(const QString& message, int retriesSpent);

    // Starts the task's retry timer (replacing an earlier one); onDue runs once when it fires.
    void scheduleRetry(const QString& taskId, std::function<void()> onDue);
    void cancelRetry(const QString& taskId);
    bool hasRetry(const QString& taskId) const { return timers_.contains(taskId); }
    void cancelAll();

private:
    int delayMs_;
    QHash<QString, QTimer*> timers_;
};

}  // namespace downloads
