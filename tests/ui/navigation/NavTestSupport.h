/*
 * Gives the navigation tests their common pieces: plain coloured pages, a tracked screen that
 * counts route callbacks and runs hooks, a controller override tied to a scope, and a wait for the
 * end of a transition. A ScopedNavController has to exist before tracked screens are created and
 * outlive them, since they reach their controller through the override.
 */
#pragma once

#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageDescriptor.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/ScrollController.h"
#include "ui/navigation/TrackedScreenState.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// A page filled with one colour and a caption.
inline QWidget* makeColourPage(const QColor& colour, const QString& caption = QString()) {
    auto* page = new QWidget;
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, colour);
    page->setPalette(pal);
    // A plain child widget does not paint its palette's window colour unless this is set, and
    // image comparisons would then see the parent through it.
    page->setAutoFillBackground(true);
    if (!caption.isEmpty()) {
        auto* layout = new QVBoxLayout(page);
        auto* label = new QLabel(caption, page);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        // A size in pixels keeps the caption's height independent of the screen's font resolution.
        f.setPixelSize(40);
        label->setFont(f);
        layout->addWidget(label);
    }
    return page;
}

// A tracked test screen that records its callbacks.
class ProbeScreen : public TrackedScreenState {
public:
    explicit ProbeScreen(PageDescriptor d, std::function<void(ProbeScreen*)> init = {},
                         QColor colour = QColor(40, 60, 90))
        : onInit(std::move(init)), descriptor_(std::move(d)) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, colour);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    ~ProbeScreen() override {
        // Runs before the base destructor, so the hook still sees the screen as registered.
        if (onDispose) onDispose(this);
    }
    PageDescriptor pageDescriptor() const override { return descriptor_; }
    void onRoutePushed() override {
        ++pushedCalls;
        // Passing the call on keeps the base behaviour under test; the counter merely watches it.
        TrackedScreenState::onRoutePushed();
    }
    void onRouteUncovered() override {
        ++uncoveredCalls;
        TrackedScreenState::onRouteUncovered();
    }

    std::function<void(ProbeScreen*)> onInit;
    std::function<void(ProbeScreen*)> onDispose;
    int pushedCalls = 0;
    int uncoveredCalls = 0;

protected:
    void initScreen() override {
        if (onInit) onInit(this);
    }

private:
    PageDescriptor descriptor_;
};

// Points the tracked screens at a fresh controller while it lives.
class ScopedNavController {
public:
    ScopedNavController() { TrackedScreenState::setNavControllerOverride(&nav); }
    // The body runs before nav is destroyed, so the override never points at a dead controller. It
    // is cleared, not put back to an earlier one, so use one at a time.
    ~ScopedNavController() { TrackedScreenState::setNavControllerOverride(nullptr); }
    NavController nav;
};

// Where tests keep the pictures they take.
inline QString picturePath(const QString& name) { return testPicturePath(name + QStringLiteral(".png")); }

inline void runUntilTransitionEnds(Navigator* nav) {
    EXPECT_TRUE(waitUntil([&] { return !nav->isTransitioning(); }, 10000));
    EXPECT_TRUE(runUntilPostedWorkIsDelivered());  // what the end of the transition posted has run
}
