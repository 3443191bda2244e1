/*
 * Keeps a list of registrations per page key, the last one in force, and derives the shown tab and
 * two scroll flags from the entry of the current key. Screens feed it by registering and
 * unregistering, navigation by selecting keys and tabs, and the controller in force by its
 * scrolled signal. The shown tab and the flags are cached, so a recomputation that gives the same
 * values stays silent. Scroll and page changes made during a frame are announced after it, while
 * selecting a tab notifies at once.
 */
#include "ui/navigation/NavController.h"

#include "ui/foundation/FrameScheduler.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/navigation/ScrollController.h"

#include <algorithm>
#include <QMetaMethod>

NavController::NavController(QObject* parent) : QObject(parent) {}

NavController::~NavController() = default;

std::optional<PageDescriptor> NavController::pageDescriptor(const QString& key) const {
    if (const Entry* e = currentEntry(key)) return e->descriptor;
    return std::nullopt;
}

ScrollController* NavController::scrollController(const QString& key) const {
    const Entry* e = currentEntry(key);
    return e ? e->controller.data() : nullptr;
}

QList<QString> NavController::registeredKeys() const { return entries_.keys(); }

const NavController::Entry* NavController::currentEntry(const QString& key) const {
    auto it = entries_.constFind(key);
    if (it == entries_.constEnd() || it->isEmpty()) return nullptr;
    return &it->last();
}

void NavController::listenTo(ScrollController* c) {
    if (!c) return;
    // The unique connection lets a screen register again without onScrolled() running twice per
    // scroll.
    connect(c, &ScrollController::scrolled, this, &NavController::onScrolled, Qt::UniqueConnection);
}

void NavController::stopListening(ScrollController* c) {
    if (c) disconnect(c, &ScrollController::scrolled, this, &NavController::onScrolled);
}

void NavController::onScrolled() {
    if (!currentPageKey_.isEmpty()) updateScrollFlags();
}

bool NavController::hasListeners() const {
    static const QMetaMethod signal = QMetaMethod::fromSignal(&NavController::changed);
    return isSignalConnected(signal);
}

void NavController::notifyDeferred() {
    // Listeners are checked when the callback runs, not when it is queued, because they may have
    // gone by the end of the frame.
    frames::afterFrame(this, [this] {
        if (hasListeners()) Q_EMIT changed();
    });
}

void NavController::notifyAfterFrame() {
    if (!frames::inFrame()) {
        Q_EMIT changed();
        return;
    }
    notifyDeferred();
}

void NavController::registerPage(const PageDescriptor& descriptor, ScrollController* controller) {
    const QString key = descriptor.key;
    auto& list = entries_[key];
    // Only the entry in force may drive the flags, so the controller about to be covered is cut
    // off here; unregisterPage() connects it again.
    if (!list.isEmpty() && list.last().controller != controller) stopListening(list.last().controller);
    // A screen registering again replaces its own earlier entry.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.controller == controller; }),
               list.end());
    // Appending puts the entry in force even for a screen that was covered: with A then B
    // registered, A registering again gives B, A.
    list.append(Entry{descriptor, controller});
    listenTo(controller);

    if (currentPageKey_.isEmpty()) {
        currentPageKey_ = key;
        refreshShownTab();
    }
    if (currentPageKey_ == key) {
        updateScrollFlags();
        // The flags are computed again after the frame, when the scroll extent may have changed.
        // The guard skips a controller destroyed meanwhile, and the key lookup one that another
        // screen has covered.
        QPointer<ScrollController> guard(controller);
        frames::afterFrame(this, [this, key, guard] {
            if (guard && scrollController(key) == guard) updateScrollFlags();
        });
    }
}

void NavController::unregisterPage(const QString& key, ScrollController* controller) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        stopListening(controller);
        return;
    }
    auto& list = *it;
    // Must be read before the erase, which changes what the last entry is.
    const bool inForce = !list.isEmpty() && list.last().controller == controller;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.controller == controller; }),
               list.end());
    stopListening(controller);
    if (!inForce) {
        // A newer screen holds the key; only this screen's own record goes.
        if (list.isEmpty()) entries_.erase(it);
        return;
    }
    if (!list.isEmpty()) {
        // The earlier screen with this key takes its entry back.
        listenTo(list.last().controller);
        if (key == currentPageKey_) {
            updateScrollFlags();
            notifyDeferred();
        }
        return;
    }
    // Ends the life of `list` too, so neither it nor `it` may be used below.
    entries_.erase(it);
    if (key != currentPageKey_) return;

    // With its last screen gone, the current page falls back to the root page of the current tab.
    currentPageKey_ = currentTabPageKey();
    updateScrollFlags();
    frames::afterFrame(this, [this] {
        // Skipped when another page was selected before the frame ended.
        if (currentPageKey_ == currentTabPageKey()) updateScrollFlags();
    });
    refreshShownTab();
    notifyDeferred();
}

void NavController::selectPageKey(const QString& key) {
    if (key != currentPageKey_) {
        currentPageKey_ = key;
        refreshShownTab();
        notifyAfterFrame();
    }
    // Runs for an unchanged key as well, since the controller behind it may have moved.
    updateScrollFlags();
}

void NavController::selectTab(int index) {
    if (index < 1 || index > 4) return;
    if (index != currentTab_) {
        // Compared with the old tab, so it must come before the assignment: from 2 to 4 gives 1,
        // from 3 to 1 gives -1. Choosing the same tab keeps the last direction.
        slideDirection_ = currentTab_ < index ? 1 : -1;
        currentTab_ = index;
    }
    refreshShownTab(true);
    Q_EMIT changed();
}

void NavController::startOnTab(int index) {
    if (index < 1 || index > 4) return;
    currentTab_ = index;
    // Set together with the current tab and without a signal, so the starting tab is not announced
    // as a change.
    shownTab_ = index;
}

void NavController::setMenuOpen(bool open) {
    if (open == menuOpen_) return;
    menuOpen_ = open;
    refreshShownTab(true);
}

bool NavController::isCurrentTab(int index) const {
    return index == currentTab_ && currentPageKey_ == rootTabKey(index);
}

QString NavController::currentTabPageKey() const { return rootTabKey(currentTab_); }

QString NavController::currentPageTitle() const {
    if (const Entry* e = currentEntry(currentPageKey_)) return e->descriptor.title;
    return QString::fromUtf8("خانه");
}

ScrollController* NavController::currentScrollController() const { return scrollController(currentPageKey_); }

void NavController::scrollCurrentPageToTop(std::optional<int> durationMs) {
    ScrollController* c = currentScrollController();
    if (!c || !c->isAttached()) return;
    c->animateTo(0, durationMs.value_or(navigationTimings().scrollToTopMs));
}

// The open menu wins over everything. Without an entry for the current page the current tab stands
// in, and a page that is no root tab, or has no index, gives -1.
int NavController::shownTabIndex() const {
    if (menuOpen_) return 0;
    const Entry* e = currentPageKey_.isEmpty() ? nullptr : currentEntry(currentPageKey_);
    if (!e) return currentTab_;
    if (!e->descriptor.isRootTab) return -1;
    return e->descriptor.tabIndex.value_or(-1);
}

void NavController::refreshShownTab(bool notifyNow) {
    const int next = shownTabIndex();
    if (next == shownTab_) return;
    shownTab_ = next;
    if (notifyNow)
        Q_EMIT changed();
    else
        notifyDeferred();
}

void NavController::updateScrollFlags() {
    ScrollController* c = currentScrollController();
    const bool attached = c && c->isAttached();
    double extent = 0, offset = 0;
    if (attached) {
        // The lower bound of 0 keeps the clamp below valid, which needs its upper limit not to be
        // under its lower one.
        extent = std::max(0.0, c->maxScrollExtent());
        offset = std::clamp(c->offset(), 0.0, extent);
    }
    // Both limits are exclusive. With an extent of 800, an offset of 120 sets only the first flag,
    // 320 sets both, and exactly 50 sets none.
    const bool past50 = attached && offset > kScrolledThreshold;
    const bool toTop = attached && extent > kScrollToTopThreshold && offset > kScrollToTopThreshold;
    // Scrolling notifies only when a threshold is crossed, not on every step.
    if (past50 == scrolledPast50_ && toTop == showScrollToTop_) return;
    scrolledPast50_ = past50;
    showScrollToTop_ = toTop;
    notifyAfterFrame();
}
