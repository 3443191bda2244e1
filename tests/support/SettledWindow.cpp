#include "support/SettledWindow.h"

#include "support/TestSupport.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/navigation/Navigator.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QVariantAnimation>
#include <QWidget>

namespace {

bool moving(QWidget* window) {
    // An animation that never ends (a spinning ring) is no movement a test waits out.
    for (const QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running && a->loopCount() != -1) return true;
    for (const ShellAnimationController* a : window->findChildren<ShellAnimationController*>())
        if (a->isAnimating()) return true;
    for (const Navigator* n : window->findChildren<Navigator*>())
        if (n->isTransitioning()) return true;
    // A page still being built a slice per turn is not what it will show.
    for (const SlicedBuild* b : window->findChildren<SlicedBuild*>())
        if (b->running()) return true;
    for (const OverlayEntry* e : window->findChildren<OverlayEntry*>()) {
        if (e->isClosing()) return true;
        if (const QVariantAnimation* a = e->animation(); a && a->state() == QAbstractAnimation::Running) return true;
    }
    return false;
}

}  // namespace

bool waitForSettledWindow(QWidget* window, int timeoutMs) {
    if (!window) return false;
    QCoreApplication::sendPostedEvents();
    const bool settled = waitUntil([&] { return !moving(window); }, timeoutMs);
    QCoreApplication::sendPostedEvents();
    return settled;
}
