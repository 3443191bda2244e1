#pragma once

#include <memory>
#include <QFuture>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class Navigator;
class NavigatorObserver;
class PageRoute;
class QVariantAnimation;
class RouteFadeCover;

// The identity of one navigator; a navigator built with a key answers for it
// until it is destroyed.
class NavigatorKey {
public:
    Navigator* navigator() const { return navigator_; }

private:
    friend class Navigator;
    QPointer<Navigator> navigator_;
};

// A stack of page routes. Covered pages stay alive and hidden; a transition
// animates pixmaps grabbed from the pages over the dark cover and puts the
// live page in place at its end. One transition at a time: a new push or pop
// first completes the running one.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    explicit Navigator(NavigatorKey* key, QWidget* parent = nullptr);
    ~Navigator() override;

    // Pushes a route; the first route of an empty navigator appears at once.
    // Answers the route's result.
    QFuture<QVariant> push(std::unique_ptr<PageRoute> route);
    // Pushes `route` and, once its transition has ended, removes the route it
    // covered, which completes with `result`.
    QFuture<QVariant> pushReplacement(std::unique_ptr<PageRoute> route, const QVariant& result = {});
    // More than one route.
    bool canPop() const;
    // Pops the top route with `result`; false (and nothing done) when it cannot pop.
    bool pop(const QVariant& result = {});
    // Pops until the first route is on top.
    void popUntilFirst();
    // A back request: the top route's back handler first, then pop. Answers
    // whether the request was taken (handled or popped).
    bool maybePop();

    int depth() const { return routes_.size(); }
    PageRoute* topRoute() const { return routes_.isEmpty() ? nullptr : routes_.last(); }
    PageRoute* routeAt(int index) const { return routes_.value(index); }
    const QList<PageRoute*>& routes() const { return routes_; }
    // The route whose page holds `widget` (on this navigator), or nullptr.
    PageRoute* routeOf(const QWidget* widget) const;
    // The nearest navigator holding `widget`, and the route on it.
    static Navigator* of(const QWidget* widget);
    static PageRoute* modalRouteOf(const QWidget* widget);

    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    // The running transition (its current time can be set by tests), or nullptr.
    QVariantAnimation* transitionAnimation() const;
    bool isTransitioning() const { return transitionAnimation() != nullptr; }
    // Completes the running transition at once.
    void finishTransition();

Q_SIGNALS:
    void routePushed(PageRoute* route, PageRoute* previous);
    void routePopped(PageRoute* route, PageRoute* previous);
    // A transition ended (its live page is in place).
    void transitionFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Transition;
    void startTransition(PageRoute* moving, PageRoute* below, bool forward);
    void endTransition();
    void attachRoute(PageRoute* route);
    void showOnly(PageRoute* route);
    void notifyPush(PageRoute* route, PageRoute* previous);
    void notifyPop(PageRoute* route, PageRoute* previous);

    QList<PageRoute*> routes_;
    QList<NavigatorObserver*> observers_;
    std::unique_ptr<Transition> transition_;
    RouteFadeCover* cover_ = nullptr;
    NavigatorKey* key_ = nullptr;
    // Routes replaced by the running push, removed when it ends, with their results.
    QList<QPair<QPointer<PageRoute>, QVariant>> pendingReplaced_;
    // Routes popped and still animating out.
    QList<QPointer<PageRoute>> leaving_;
};
