/*
 * Gives each test a shown 1000 by 900 window filled by a navigator that already holds an empty
 * page, with helpers to push a page, end its transition, read the snackbar and save a picture. The
 * base fixture is set up first and torn down last, so its services are there for as long as the
 * navigator is. The tracked-screen override points at this fixture's own nav member and is
 * withdrawn before that member dies.
 */
#pragma once

#include "features/account/AccountTestFixture.h"
#include "support/SettledWindow.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QVBoxLayout>
#include <QWidget>

// A right-to-left window holding a navigator, as the client's pages sit in it,
// over the local service and the account services.
class PageWindowTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        TrackedScreenState::setNavControllerOverride(&nav);
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1000, 900);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        l->addWidget(navigator);
        navigator->push(buildPageRoute(new QWidget, AnimationType::fade, 0));
        window.show();
    }
    void TearDown() override {
        window.hide();
        // The window outlives TearDown, so its child navigator is deleted here, before the base is
        // torn down.
        delete navigator;
        navigator = nullptr;
        TrackedScreenState::setNavControllerOverride(nullptr);
        AccountServiceTest::TearDown();
    }
    void push(QWidget* page) {
        navigator->push(buildPageRoute(page, AnimationType::fade, 0));
        settleNavigation();
    }
    void settleNavigation() {
        navigator->finishTransition();
        EXPECT_TRUE(waitForSettledWindow(&window));
    }
    QWidget* top() const { return navigator->topRoute() ? navigator->topRoute()->page() : nullptr; }
    QString snack() { return SnackbarHost::of(&window)->currentText(); }
    // Saves the window as build/pictures/<name>.
    void shoot(const QString& name) {
        ASSERT_TRUE(waitForSettledWindow(&window));
        window.grab().save(testPicturePath(name));
    }

    NavController nav;
    QWidget window;
    Navigator* navigator = nullptr;
};
