/*
 * Turns the navigation's current tab into visible pages, keeping one cached widget per tab index
 * and sliding between two of them on a switch. A navigation change sets the incoming and the
 * leaving tab and starts the controller, and each value it reports runs layoutPages, which derives
 * all geometry from displayedTab_, leavingTab_ and the curved value. When the slide ends,
 * leavingTab_ is cleared and the old page is hidden but kept. A session change empties the cache
 * and rebuilds the current tab without a slide.
 */
#include "shell/RootTabShell.h"

#include "core/Session.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "ui/foundation/FrameScheduler.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/PageDescriptor.h"

#include <QPainter>

namespace shell {

// The controller starts at 1.0, the end of a switch, so the first layout puts the initial page at
// rest instead of sliding it in.
RootTabShell::RootTabShell(NavController& navController, QWidget* parent)
    : QWidget(parent), nav_(navController), displayedTab_(navController.currentTab()),
      switchController_(new ShellAnimationController(mainShellTimings().tabSwitchMs, 1.0, this)) {
    setObjectName(QStringLiteral("root-tab-shell"));
    ensurePage(displayedTab_);
    connect(switchController_, &ShellAnimationController::valueChanged, this, &RootTabShell::layoutPages);
    connect(switchController_, &ShellAnimationController::finished, this, &RootTabShell::onSwitchFinished);
    connect(&nav_, &NavController::changed, this, &RootTabShell::onNavChanged);
    connect(&SessionRevision::instance(), &SessionRevision::changed, this, &RootTabShell::onSessionChanged);
    layoutPages();
}

RootTabShell::~RootTabShell() {
    // The senders are cut off and the animation stopped before the members go, so no slot runs on
    // a half-destroyed shell.
    disconnect(&nav_, nullptr, this, nullptr);
    disconnect(&SessionRevision::instance(), nullptr, this, nullptr);
    switchController_->stop();
}

QWidget* RootTabShell::rootTabPageFor(int index) {
    switch (index) {
    case 1: return shellpages::downloads();
    case 2: return shellpages::home();
    case 3: return shellpages::genres();
    case 4: return shellpages::profile();
    default: {
        auto* empty = new QWidget;
        // The fixed size of 0 also holds against the setGeometry in layoutPages, so for such a tab
        // only the shell's own background shows.
        empty->setFixedSize(0, 0);
        return empty;
    }
    }
}

void RootTabShell::ensurePage(int index) {
    // The map holds QPointers: a page destroyed elsewhere reads as null here and is built again
    // under the same index.
    if (pages_.value(index)) return;
    QWidget* page = rootTabPageFor(index);
    page->setObjectName(QStringLiteral("tab-") + QString::number(index));
    page->setParent(this);
    pages_.insert(index, page);
    // A child added to a parent that is already on screen stays hidden until it is shown.
    page->show();
}

void RootTabShell::onNavChanged() {
    const int t = nav_.currentTab();
    if (t == displayedTab_) return;
    // A switch during a slide replaces the leaving tab: going 1 to 2 and then to 3 leaves 2
    // sliding out, and the next layout hides 1.
    leavingTab_ = displayedTab_;
    displayedTab_ = t;
    ensurePage(t);
    switchController_->setDuration(mainShellTimings().tabSwitchMs);
    switchController_->forwardFrom(0.0);
    layoutPages();
    QPointer<RootTabShell> self(this);
    frames::afterFrame(this, [self, t] {
        if (self) self->nav_.selectPageKey(rootTabKey(t));
    });
}

void RootTabShell::onSwitchFinished() {
    if (!leavingTab_) return;
    leavingTab_.reset();
    layoutPages();
}

void RootTabShell::onSessionChanged() {
    const auto old = pages_;
    // The map is emptied before the deletes, so a lookup made while a page is being destroyed
    // finds none of the old ones.
    pages_.clear();
    for (const QPointer<QWidget>& p : old) delete p.data();
    leavingTab_.reset();
    switchController_->setValue(1.0);
    displayedTab_ = nav_.currentTab();
    ensurePage(displayedTab_);
    layoutPages();
}

void RootTabShell::resizeEvent(QResizeEvent*) { layoutPages(); }

void RootTabShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kBackground));
}

void RootTabShell::layoutPages() {
    const int w = width();
    const int h = height();
    const double d = nav_.slideDirection();
    const double v = switchController_->curved();
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        QWidget* page = it.value();
        if (!page) continue;
        const int index = it.key();
        if (index == displayedTab_) {
            // With width 400, direction 1 and v at 0.25 the new page stands at 300 and the leaving
            // one at -25; direction -1 mirrors both.
            page->setGeometry(qRound(d * w * (1.0 - v)), 0, w, h);
            page->setVisible(true);
            page->raise();
        } else if (leavingTab_ && index == *leavingTab_) {
            page->setGeometry(qRound(-0.25 * d * w * v), 0, w, h);
            page->setVisible(true);
        } else {
            // Kept alive with its state, neither painted nor hit-testable.
            page->setGeometry(0, 0, w, h);
            page->setVisible(false);
        }
    }
    if (QWidget* shown = pages_.value(displayedTab_)) {
        // An opaque page keeps the leaving one beneath it from showing through during the slide.
        shown->setAutoFillBackground(true);
        shown->raise();
    }
}

}  // namespace shell
