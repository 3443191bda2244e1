#pragma once

#include "ui/foundation/AnimationType.h"

#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QVariant>

class Navigator;
class QWidget;
template <typename T>
class QPromise;

// One page on a navigator: opaque, not dismissible by a barrier, keeps its
// page alive while covered, builds the page once. Owns the page until it is
// popped; the page is deleted after its reverse animation.
class PageRoute : public QObject {
    Q_OBJECT
public:
    PageRoute(QWidget* page, AnimationType type, int forwardMs, int reverseMs);
    ~PageRoute() override;

    QWidget* page() const;
    AnimationType animationType() const { return type_; }
    int forwardDurationMs() const { return forwardMs_; }
    int reverseDurationMs() const { return reverseMs_; }
    Navigator* navigator() const;
    // On a navigator and not popped.
    bool isActive() const;
    // The route on top of its navigator.
    bool isCurrent() const;

    // Completes with the value the route is popped with (an invalid QVariant:
    // none), also when the navigator goes away with the route on it.
    QFuture<QVariant> result() const;

    // A back request (Escape, the mouse back button) addressed to this route
    // first asks this handler; answering true keeps the route.
    void setBackHandler(std::function<bool()> handler) { backHandler_ = std::move(handler); }
    bool handleBackRequest() { return backHandler_ && backHandler_(); }

private:
    friend class Navigator;
    void complete(const QVariant& value);

    QPointer<QWidget> page_;
    AnimationType type_;
    int forwardMs_;
    int reverseMs_;
    QPointer<Navigator> navigator_;
    bool popping_ = false;
    std::shared_ptr<QPromise<QVariant>> promise_;
    std::function<bool()> backHandler_;
};

// A route for `page` with transition `type`; forward and reverse durations
// each 170 ms (navigationTimings()) unless given.
std::unique_ptr<PageRoute> buildPageRoute(QWidget* page, AnimationType type,
                                          std::optional<int> forwardMs = std::nullopt,
                                          std::optional<int> reverseMs = std::nullopt);
