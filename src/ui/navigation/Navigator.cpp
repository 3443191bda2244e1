/*
 * Holds a stack of page routes and animates each change between pixmaps instead of live widgets. A
 * push or pop ends any running transition, changes the stack at once, tells the observers, then
 * grabs both pages and runs the cover over them. endTransition() shows the live top page and
 * disposes of the routes that left. Until then a departing route stays in leaving_ or
 * pendingReplaced_, outside the stack but still found by routeOf(). Routes are deleted on a later
 * turn of the event loop, because callers and observers may still be using them.
 */
#include "ui/navigation/Navigator.h"

#include "ui/foundation/FrameScheduler.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/PageTree.h"
#include "ui/foundation/RouteTransition.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/RouteObserver.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

// What a moving route draws, from grabbed pixmaps: the page below, the dark
// cover over it, and the moving page in its transition. It takes the pointer
// while it runs.
class RouteFadeCover : public QWidget {
public:
    explicit RouteFadeCover(QWidget* parent) : QWidget(parent) {
        // paintEvent() fills the whole widget, so Qt need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }
    QPixmap below;
    QPixmap moving;
    AnimationType type = AnimationType::fade;
    double t = 1;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), theme::color(theme::kBackground));
        if (!below.isNull()) p.drawPixmap(0, 0, below);
        const RouteTransitionFrame f = routeTransitionAt(type, t);
        QColor cover = theme::color(theme::kBackground);
        cover.setAlphaF(f.coverOpacity);
        p.fillRect(rect(), cover);
        if (moving.isNull()) return;
        const double w = width(), h = height();
        // Set after the page below and the cover are drawn, so it fades only the moving page.
        p.setOpacity(f.opacity);
        p.translate(f.offsetFraction.x() * w, f.offsetFraction.y() * h);
        // Moves the origin to the centre, so that the page turns and scales about its middle:
        // (200, 400) for a 400 by 800 page. The later translation moves it back before drawing.
        p.translate(w / 2, h / 2);
        p.rotate(f.turns * 360.0);
        p.scale(f.scale, f.scale);
        p.translate(-w / 2, -h / 2);
        // The source rectangle is in device pixels and the target in widget units. At a pixel
        // ratio of 2, an 800 by 1600 pixmap fills a 400 by 800 widget.
        p.drawPixmap(QRectF(0, 0, w, h), moving, QRectF(moving.rect()));
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

// Deletes a route (and its page) on the next turn of the event loop, never
// inside the caller that removed it.
static void deleteSoon(QObject* context, PageRoute* route) {
    // The route may be destroyed before the timer fires; the guard then reads null and the delete
    // does nothing.
    QPointer<PageRoute> guard(route);
    QTimer::singleShot(0, context, [guard] { delete guard.data(); });
}

// What endTransition() needs to know about the running change. `animation` stays null when the
// scaled duration is 0, so a transition can be pending while isTransitioning() is false.
struct Navigator::Transition {
    QPointer<PageRoute> moving;
    QPointer<PageRoute> below;
    bool forward = true;
    QPointer<QVariantAnimation> animation;
};

Navigator::Navigator(QWidget* parent) : Navigator(nullptr, parent) {}

Navigator::Navigator(NavigatorKey* key, QWidget* parent) : QWidget(parent), key_(key) {
    if (key_) key_->navigator_ = this;
    cover_ = new RouteFadeCover(this);
    setAttribute(Qt::WA_StyledBackground, false);
}

Navigator::~Navigator() {
    // Cleared first, so that no observer is called from a navigator being destroyed.
    observers_.clear();
    if (transition_ && transition_->animation) {
        // Disconnected before the stop, so that the finished signal cannot lead into
        // endTransition() during destruction.
        transition_->animation->disconnect(this);
        transition_->animation->stop();
    }
    transition_.reset();
    // Replaced routes still owe their result, which is normally delivered when the transition
    // ends. Popped ones were completed in pop().
    for (auto& p : pendingReplaced_)
        if (p.first) p.first->complete(p.second);
    // Top first, so each page goes while the pages below still exist.
    QList<QPointer<PageRoute>> all;
    for (auto& r : leaving_) all.append(r);
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) all.append(*it);
    for (auto& p : pendingReplaced_) all.append(p.first);
    // The lists are emptied before any page is deleted, so a lookup made from a page's destructor
    // meets no dangling route.
    routes_.clear();
    pendingReplaced_.clear();
    leaving_.clear();
    for (auto& r : all) delete r.data();
}

QFuture<QVariant> Navigator::push(std::unique_ptr<PageRoute> owned) {
    if (!owned) return {};
    // Ends the old transition first, so that the new one starts from settled pages and no replaced
    // route is left over from before.
    finishTransition();
    frames::FrameScope frame;
    PageRoute* route = owned.release();
    PageRoute* previous = topRoute();
    QFuture<QVariant> result = route->result();
    routes_.append(route);
    // Attached before the observers are told, so they can already find the navigator from the
    // page.
    attachRoute(route);
    if (!previous) {
        showOnly(route);
        notifyPush(route, nullptr);
        return result;
    }
    SnackbarHost::dismissAllIn(this);
    // Observers run before the pages are grabbed, so what they change on a page shows in the
    // animation.
    notifyPush(route, previous);
    startTransition(route, previous, true);
    return result;
}

QFuture<QVariant> Navigator::pushReplacement(std::unique_ptr<PageRoute> owned, const QVariant& result) {
    if (!owned) return {};
    finishTransition();
    PageRoute* old = topRoute();
    // With nothing to replace this is a plain push, and `result` is not used.
    if (!old) return push(std::move(owned));
    frames::FrameScope frame;
    PageRoute* route = owned.release();
    QFuture<QVariant> future = route->result();
    // The depth stays the same: replacing B by C turns A, B into A, C at once. B waits in
    // pendingReplaced_, as it is still the picture below.
    routes_.removeLast();
    old->popping_ = true;
    markLeavingPageTree(old->page());
    pendingReplaced_.append({old, result});
    routes_.append(route);
    attachRoute(route);
    notifyPush(route, old);
    startTransition(route, old, true);
    return future;
}

bool Navigator::canPop() const { return routes_.size() > 1; }

bool Navigator::pop(const QVariant& result) {
    if (!canPop()) return false;
    finishTransition();
    frames::FrameScope frame;
    SnackbarHost::dismissAllIn(this);
    PageRoute* route = routes_.takeLast();
    PageRoute* previous = topRoute();
    route->popping_ = true;
    markLeavingPageTree(route->page());
    // Completed before the animation, so whoever waits for the result need not wait for the page
    // to fade out.
    route->complete(result);
    leaving_.append(route);
    notifyPop(route, previous);
    startTransition(route, previous, false);
    return true;
}

void Navigator::popUntilFirst() {
    if (!canPop()) return;
    finishTransition();
    frames::FrameScope frame;
    // Only the top page is animated; those between are removed without being shown. With A, B, C,
    // D on the stack, D fades out over A and `between` holds C, B.
    PageRoute* top = routes_.takeLast();
    top->popping_ = true;
    markLeavingPageTree(top->page());
    top->complete(QVariant());
    leaving_.append(top);
    QList<PageRoute*> between;
    while (routes_.size() > 1) {
        PageRoute* r = routes_.takeLast();
        r->popping_ = true;
        markLeavingPageTree(r->page());
        r->complete(QVariant());
        between.append(r);
    }
    // The same order of callbacks as popping one by one.
    PageRoute* next = between.isEmpty() ? routes_.first() : between.first();
    // For A, B, C, D the observers hear D over C, C over B and B over A.
    notifyPop(top, next);
    for (int i = 0; i < between.size(); ++i)
        notifyPop(between[i], i + 1 < between.size() ? between[i + 1] : routes_.first());
    // Disposed of only after the callbacks, which were given these pointers. They are not in
    // leaving_, since they take no part in the transition.
    for (PageRoute* r : between) {
        if (r->page()) r->page()->hide();
        deleteSoon(this, r);
    }
    startTransition(top, routes_.first(), false);
}

bool Navigator::maybePop() {
    PageRoute* top = topRoute();
    // A handler that takes the request stops here, so the page stays; this also lets the only
    // route answer a back request.
    if (top && top->handleBackRequest()) return true;
    return pop();
}

// Matches the page widget itself, not its children; of() and modalRouteOf() climb the parents to
// reach it. Departing routes are included, so widgets on a page that is animating out still
// resolve.
PageRoute* Navigator::routeOf(const QWidget* widget) const {
    if (!widget) return nullptr;
    for (PageRoute* r : routes_)
        if (r->page() == widget) return r;
    for (const auto& r : leaving_)
        if (r && r->page() == widget) return r;
    for (const auto& p : pendingReplaced_)
        if (p.first && p.first->page() == widget) return p.first;
    return nullptr;
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Being a child of a navigator is not enough, as the cover is one too; the widget must be
        // a page of one of its routes. Otherwise the search goes on outwards.
        if (auto* n = qobject_cast<Navigator*>(w->parentWidget()); n && n->routeOf(w)) return n;
    }
    return nullptr;
}

PageRoute* Navigator::modalRouteOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* n = qobject_cast<Navigator*>(w->parentWidget()))
            if (PageRoute* r = n->routeOf(w)) return r;
    }
    return nullptr;
}

void Navigator::addObserver(NavigatorObserver* observer) {
    if (observer && !observers_.contains(observer)) observers_.append(observer);
}

void Navigator::removeObserver(NavigatorObserver* observer) { observers_.removeAll(observer); }

QVariantAnimation* Navigator::transitionAnimation() const {
    return transition_ ? transition_->animation.data() : nullptr;
}

void Navigator::finishTransition() {
    if (!transition_) return;
    if (transition_->animation) {
        // The finished signal is cut off so that the end is handled once, by the direct call
        // below.
        transition_->animation->disconnect(this);
        transition_->animation->stop();
    }
    endTransition();
}

void Navigator::attachRoute(PageRoute* route) {
    route->navigator_ = this;
    route->setParent(this);
    if (QWidget* page = route->page()) {
        page->hide();
        page->setParent(this);
        page->setGeometry(rect());
        page->setAutoFillBackground(true);
        // A newly parented page lands on top of its siblings, so the cover is raised over it
        // again.
        cover_->raise();
        TrackedScreenState::updateSubscriptionsUnder(page);
    }
}

void Navigator::showOnly(PageRoute* route) {
    QWidget* live = route ? route->page() : nullptr;
    // The live page is shown before the others are hidden, so there is no moment without a visible
    // page. A null route hides them all.
    if (live) {
        live->setGeometry(rect());
        live->show();
    }
    for (PageRoute* r : routes_)
        if (r->page() && r->page() != live) r->page()->hide();
}

void Navigator::notifyPush(PageRoute* route, PageRoute* previous) {
    // Works on a copy, so an observer may add or remove observers during its callback.
    const auto list = observers_;
    for (NavigatorObserver* o : list) o->didPush(route, previous);
    Q_EMIT routePushed(route, previous);
}

void Navigator::notifyPop(PageRoute* route, PageRoute* previous) {
    const auto list = observers_;
    for (NavigatorObserver* o : list) o->didPop(route, previous);
    Q_EMIT routePopped(route, previous);
}

static QPixmap grabLive(QWidget* page, const QSize& size) {
    if (!page) return {};
    // Sized and shown first, with pending layout requests delivered, so the picture has the final
    // layout. The page stays visible behind the cover until endTransition(). A null page gives a
    // null pixmap, which the cover skips.
    page->setGeometry(QRect(QPoint(0, 0), size));
    page->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return page->grab();
}

void Navigator::startTransition(PageRoute* moving, PageRoute* below, bool forward) {
    const int nominal = forward ? moving->forwardDurationMs() : moving->reverseDurationMs();
    RouteFadeCover* cover = cover_;
    cover->setGeometry(rect());
    cover->type = moving->animationType();
    cover->below = grabLive(below ? below->page() : nullptr, size());
    cover->moving = grabLive(moving->page(), size());
    // A pop plays the same transition backwards, from 1 to 0.
    cover->t = forward ? 0.0 : 1.0;
    // Raised after the grabs, which make the pages visible.
    cover->raise();
    cover->show();
    cover->update();

    transition_ = std::make_unique<Transition>();
    transition_->moving = moving;
    transition_->below = below;
    transition_->forward = forward;

    const int ms = scaledMs(nominal);
    if (ms <= 0) {
        // Nothing to animate: end on the next turn, never inside the caller.
        QTimer::singleShot(0, this, [this, moving] {
            // The transition may have been finished early and another started since; comparing the
            // route keeps this timer from ending one that moves a different page.
            if (transition_ && transition_->moving == moving) endTransition();
        });
        return;
    }
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(forward ? 0.0 : 1.0);
    anim->setEndValue(forward ? 1.0 : 0.0);
    anim->setDuration(ms);
    connect(anim, &QVariantAnimation::valueChanged, cover, [cover](const QVariant& v) {
        cover->t = v.toDouble();
        cover->update();
    });
    connect(anim, &QVariantAnimation::finished, this, [this] { endTransition(); });
    transition_->animation = anim;
    // The animation deletes itself when it stops, and the QPointer in the transition then reads
    // null.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::endTransition() {
    if (!transition_) return;
    // Taken out first, so a nested call returns at the check above, and code run by a completed
    // result can start a new transition.
    std::unique_ptr<Transition> tr = std::move(transition_);
    RouteFadeCover* cover = cover_;
    cover->hide();
    cover->below = QPixmap();
    cover->moving = QPixmap();

    showOnly(topRoute());
    if (tr->forward) {
        // Moved to a local list because completing a route may run code that replaces another one
        // and appends to the member.
        auto replaced = std::move(pendingReplaced_);
        pendingReplaced_.clear();
        for (auto& p : replaced) {
            if (!p.first) continue;
            if (p.first->page()) p.first->page()->hide();
            p.first->complete(p.second);
            deleteSoon(this, p.first);
        }
    } else if (tr->moving) {
        leaving_.removeAll(tr->moving);
        // showOnly() covers just the routes on the stack, and a popped one is no longer there.
        if (tr->moving->page()) tr->moving->page()->hide();
        deleteSoon(this, tr->moving);
    }
    // Drops entries whose route was destroyed while animating out.
    leaving_.removeAll(nullptr);
    Q_EMIT transitionFinished();
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frames::FrameScope frame;
    // Hidden pages are resized too, so they have the right size when uncovered.
    for (PageRoute* r : routes_)
        if (r->page()) r->page()->setGeometry(rect());
    for (auto& r : leaving_)
        if (r && r->page()) r->page()->setGeometry(rect());
    cover_->setGeometry(rect());
}

void Navigator::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        // Back requests go to the outermost navigator, whose top route decides.
        Navigator* outer = this;
        // Climbs to the top of the parent chain and keeps the last navigator met, so a press in a
        // nested one reaches the root.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* n = qobject_cast<Navigator*>(w)) outer = n;
        outer->maybePop();
        // Accepted even when nothing was popped, so the press does not travel on to the parents.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Navigator::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    // Seen where no page covers the navigator, as when its stack is empty.
    p.fillRect(rect(), theme::color(theme::kBackground));
}
