/*
 * Maps each route to its subscribers and passes a navigator's pushes and pops on to them. A push
 * tells the covered route's subscribers; a pop tells those of the popped route first, then those
 * of the uncovered one.
 */
#include "ui/navigation/RouteObserver.h"

#include "ui/navigation/PageRoute.h"

void RouteObserver::subscribe(RouteAware* aware, PageRoute* route) {
    if (!aware || !route) return;
    auto it = subscribers_.find(route);
    if (it == subscribers_.end()) {
        it = subscribers_.insert(route, {});
        // Routes are keyed by address, so a stale entry could pass to a later route allocated at
        // the same place.
        connect(route, &QObject::destroyed, this, [this, route] { subscribers_.remove(route); });
    }
    if (!it->contains(aware)) {
        it->append(aware);
        aware->didPush();
    }
}

void RouteObserver::unsubscribe(RouteAware* aware) {
    for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) it->removeAll(aware);
}

void RouteObserver::didPush(PageRoute* route, PageRoute* previous) {
    (void)route;
    if (!previous) return;
    // Copies: a callback may subscribe or unsubscribe.
    const auto list = subscribers_.value(previous);
    // Looked up again before each call, since an earlier callback may have unsubscribed this one.
    for (RouteAware* a : list)
        if (subscribers_.value(previous).contains(a)) a->didPushNext();
}

void RouteObserver::didPop(PageRoute* route, PageRoute* previous) {
    const auto popped = subscribers_.value(route);
    for (RouteAware* a : popped)
        if (subscribers_.value(route).contains(a)) a->didPop();
    if (!previous) return;
    const auto uncovered = subscribers_.value(previous);
    for (RouteAware* a : uncovered)
        if (subscribers_.value(previous).contains(a)) a->didPopNext();
}
