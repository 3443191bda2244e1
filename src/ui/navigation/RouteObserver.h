#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class PageRoute;

// Told by a navigator about every change of its stack.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(PageRoute* route, PageRoute* previous) {
        (void)route;
        (void)previous;
    }
    virtual void didPop(PageRoute* route, PageRoute* previous) {
        (void)route;
        (void)previous;
    }
};

// A subscriber of a route: told when its route is pushed, covered, uncovered and popped.
class RouteAware {
public:
    virtual ~RouteAware() = default;
    virtual void didPush() {}
    virtual void didPushNext() {}
    virtual void didPopNext() {}
    virtual void didPop() {}
};

// Keeps for each route its subscribers and forwards the navigator's changes to them.
class RouteObserver : public QObject, public NavigatorObserver {
    Q_OBJECT
public:
    explicit RouteObserver(QObject* parent = nullptr) : QObject(parent) {}

    // Subscribes `aware` to `route`; didPush is called on it at once.
    void subscribe(RouteAware* aware, PageRoute* route);
    // Removes `aware` from every route.
    void unsubscribe(RouteAware* aware);
    int subscriberCount(PageRoute* route) const { return subscribers_.value(route).size(); }

    void didPush(PageRoute* route, PageRoute* previous) override;
    void didPop(PageRoute* route, PageRoute* previous) override;

private:
    QHash<PageRoute*, QList<RouteAware*>> subscribers_;
};
