#pragma once

#include "core/WhenSettled.h"

#include <QtGlobal>

// The one way a screen runs a request whose answer may come late: only the
// latest run applies its answer, and nothing runs once the owner is gone (the
// owner is the continuation's context object, so no QPointer is needed).
// Keep it as a member of the owner:
//     loads_.run(this, service_->load(), [this](const Feed& f) { ... }, [this] { ... });
class LatestRequest {
public:
    // `onValue` gets the result (nothing for a QFuture<void>); `onError` the
    // exception, its text or nothing (see whenSettled). The returned future
    // finishes once the answer was handled, or dropped as no longer the latest.
    template <typename T, typename OnValue, typename OnError>
    QFuture<void> run(QObject* owner, QFuture<T> future, OnValue onValue, OnError onError) {
        const quint64 run = ++latest_;
        return whenSettled(
            std::move(future), owner,
            [this, run, onValue = std::move(onValue)](auto&&... value) mutable {
                if (run == latest_) onValue(std::forward<decltype(value)>(value)...);
            },
            [this, run, onError = std::move(onError)](const std::exception& e) mutable {
                if (run == latest_) settled::reportFailure(onError, e);
            });
    }

    // Drops the answer in flight, if any (a screen that starts over without a request).
    void drop() { ++latest_; }

private:
    quint64 latest_ = 0;
};
