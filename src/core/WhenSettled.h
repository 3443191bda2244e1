#pragma once

#include <exception>
#include <QFuture>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace settled {
// Hands a failure to `onError` in the form it takes: the exception, its text, or nothing.
template <typename OnError>
void reportFailure(OnError& onError, const std::exception& e) {
    if constexpr (std::is_invocable_v<OnError&, const std::exception&>)
        onError(e);
    else if constexpr (std::is_invocable_v<OnError&, const QString&>)
        onError(QString::fromUtf8(e.what()));
    else
        onError();
}
}  // namespace settled

// Runs `onValue` with a future's result (nothing for a QFuture<void>), or
// `onError` with the failure, on `context`'s thread; neither runs once `context`
// is gone or when the future was cancelled. `onError` takes the exception
// (`const std::exception&`), its text (`const QString&`) or nothing. The
// returned future finishes once the answer was handled (or dropped).
template <typename T, typename OnValue, typename OnError>
QFuture<void> whenSettled(QFuture<T> future, QObject* context, OnValue onValue, OnError onError) {
    return future.then(context, [onValue = std::move(onValue), onError = std::move(onError)](QFuture<T> f) mutable {
        try {
            f.waitForFinished();
        } catch (const std::exception& e) {
            settled::reportFailure(onError, e);
            return;
        } catch (...) {
            settled::reportFailure(onError, std::runtime_error("unknown error"));
            return;
        }
        if (f.isCanceled()) return;
        if constexpr (std::is_void_v<T>)
            onValue();
        else
            onValue(f.result());
    });
}
