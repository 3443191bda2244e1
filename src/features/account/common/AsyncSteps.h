#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

// Runs `onValue` with a future's result, or `onError` with the failure's text
// form, on `context`'s thread; neither runs once `context` is gone. The
// account controllers use it for every request so that a late answer never
// touches a disposed controller.
template <typename T, typename OnValue, typename OnError>
void whenSettled(QFuture<T> future, QObject* context, OnValue onValue, OnError onError) {
    auto handled = [onValue = std::move(onValue)](QFuture<T> f) mutable {
        if constexpr (std::is_void_v<T>) {
            f.waitForFinished();
            onValue();
        } else {
            onValue(f.result());
        }
    };
    future
        .then(context,
              [handled = std::move(handled), onError](QFuture<T> f) mutable {
                  try {
                      f.waitForFinished();
                  } catch (const std::exception& e) {
                      onError(QString::fromUtf8(e.what()));
                      return;
                  } catch (...) {
                      onError(QStringLiteral("unknown error"));
                      return;
                  }
                  if (f.isCanceled()) return;
                  handled(f);
              });
}

// The error text after its last ":", trimmed; the whole text when it holds none.
// "ApiException(-): خطا در آپلود" gives "خطا در آپلود".
QString textAfterLastColon(const QString& errorText);
