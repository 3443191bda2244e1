/*
 * Builds a small live window for catalogue tests and takes it down again. The constructor nests a
 * responsive scope, a root navigator and a shell page, and pushes a start page on the navigator
 * inside that page. Tests then push onto the nested navigator and read the page on top of it. The
 * animation timings and layout direction are process-wide settings, changed for the harness's
 * lifetime.
 */
#pragma once

#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <gtest/gtest.h>
#include <memory>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

// A window as the client has it: the responsive scope, the root navigator
// and, on it, a page holding the nested navigator with a start page.
class Harness {
public:
    explicit Harness(QSize size) {
        NavigationTimings fast;
        fast.playbackScale = 0.02;
        // Set before either navigator exists, so the two opening pushes already run with the
        // shortened timings.
        timings = std::make_unique<ScopedNavigationTimings>(fast);
        savedDirection = QGuiApplication::layoutDirection();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scope = new ResponsiveScope(window.get());
        layout->addWidget(scope);
        root = new Navigator(NavigationService::rootNavigatorKey());
        scope->setChild(root);
        auto* shellPage = new QWidget;
        auto* inner = new QVBoxLayout(shellPage);
        inner->setContentsMargins(0, 0, 0, 0);
        nested = new Navigator(NavigationService::nestedNavigatorKey(), shellPage);
        inner->addWidget(nested);
        root->push(buildPageRoute(shellPage, AnimationType::fade));
        nested->push(buildPageRoute(new QLabel(QStringLiteral("start")), AnimationType::fade));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitForSettledWindow(window.get()));
    }
    ~Harness() {
        // The window goes while the scaled timings still hold: `timings` is declared first, so it
        // is destroyed last.
        window.reset();
        pumpEvents(1);
        QGuiApplication::setLayoutDirection(savedDirection);
    }
    QWidget* top() const { return nested->topRoute() ? nested->topRoute()->page() : nullptr; }
    // Null both when no page is up and when the top page is of another type.
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }

    std::unique_ptr<ScopedNavigationTimings> timings;
    std::unique_ptr<QWidget> window;
    Navigator* root = nullptr;
    Navigator* nested = nullptr;
    Qt::LayoutDirection savedDirection = Qt::LeftToRight;
};
