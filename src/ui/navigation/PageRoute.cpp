/*
 * Ties a page widget to its transition, its durations and a promise for the value it is popped
 * with. The promise starts with the route and is finished once, by complete() or at the latest by
 * the destructor.
 */
#include "ui/navigation/PageRoute.h"

#include "ui/foundation/NavigationTimings.h"
#include "ui/navigation/Navigator.h"

#include <QPromise>
#include <QWidget>

PageRoute::PageRoute(QWidget* page, AnimationType type, int forwardMs, int reverseMs)
    : page_(page), type_(type), forwardMs_(forwardMs), reverseMs_(reverseMs),
      promise_(std::make_shared<QPromise<QVariant>>()) {
    promise_->start();
}

PageRoute::~PageRoute() {
    // Without an earlier result, waiters get an invalid QVariant here; otherwise the call changes
    // nothing.
    complete(QVariant());
    // page_ is a QPointer, so a page already deleted elsewhere reads as null.
    delete page_.data();
}

QWidget* PageRoute::page() const { return page_; }

Navigator* PageRoute::navigator() const { return navigator_; }

bool PageRoute::isActive() const { return navigator_ && !popping_; }

bool PageRoute::isCurrent() const { return navigator_ && !popping_ && navigator_->topRoute() == this; }

QFuture<QVariant> PageRoute::result() const { return promise_->future(); }

void PageRoute::complete(const QVariant& value) {
    // The first value wins.
    if (promise_->future().isFinished()) return;
    promise_->addResult(value);
    promise_->finish();
}

std::unique_ptr<PageRoute> buildPageRoute(QWidget* page, AnimationType type, std::optional<int> forwardMs,
                                          std::optional<int> reverseMs) {
    const auto& t = navigationTimings();
    return std::make_unique<PageRoute>(page, type, forwardMs.value_or(t.routeForwardMs),
                                       reverseMs.value_or(t.routeReverseMs));
}
