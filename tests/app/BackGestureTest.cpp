/*
 * Checks the order in which a back gesture closes things in the whole client: an open panel or
 * live search first, then the page, and at a root tab the question whether to leave. Input goes in
 * as key and mouse events, and the nested navigator's depth is the measure: 1 at a root tab, one
 * more for each page pushed. The helpers wait for the window to settle after each input, so that a
 * check does not read a state halfway through a transition. The close button is tested through the
 * native window, since it has to lead to the same question.
 */
#include "shell/MainShell.h"
#include "shell/MainShellController.h"
#include "support/SettledWindow.h"
#include "support/WholeClientFixture.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWindow>

namespace {

// The client after its splash, a page deep or on its home tab, with the
// user's back gesture sent where the keyboard's focus is.
class BackGestureTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        // The shell does not exist until the client has got that far, so the null check must come
        // before isVisible().
        ASSERT_TRUE(waitUntil([&] { return shell() != nullptr && shell()->isVisible(); }, 5000));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }

public:
    // The helpers from here on are public because the lambdas in the case table call them through
    // a BackGestureTest pointer, which protected access from a derived test class would not allow.
    shell::MainShell* shell() const { return window->findChild<shell::MainShell*>(); }
    Navigator* nested() const { return shell()->nestedNavigator(); }
    // Focus may be nowhere or in another top-level window; the key then goes to the client window
    // itself.
    QWidget* keyTarget() const {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == window.get() ? f : window.get();
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(keyTarget(), key, mods);
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
    // Clicks the deepest child at the window's centre, or the window if none is there. The point
    // (2, 2) is relative to that child, so the click falls near its top left corner.
    void mouseBack() {
        QWidget* under = window->childAt(window->width() / 2, window->height() / 2);
        QTest::mouseClick(under ? under : window.get(), Qt::BackButton, {}, QPoint(2, 2));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
    // The returned future finishes with the page's answer once the page is popped. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    QFuture<QVariant> openPage(const QString& route, const PageArgs& args) {
        QWidget* page = createPage(route, args);
        EXPECT_NE(page, nullptr);
        auto done = AppServices::instance().navigationService->pushPage(page);
        EXPECT_TRUE(waitForSettledWindow(window.get()));
        return done;
    }
    // Null means either that the window has no overlay layer or that the layer is empty; for the
    // tests both mean nothing is open.
    OverlayEntry* topLayer() const {
        OverlayLayer* layer = OverlayLayer::of(window.get());
        return layer ? layer->topEntry() : nullptr;
    }
    // Several widgets may carry the same name, some of them hidden, so the first visible one is
    // taken rather than the first found.
    QWidget* shown(const QString& name) const {
        for (QWidget* w : window->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
};

PageArgs playlistArgs() {
    PageArgs args;
    args.id = QStringLiteral("31");
    args.text = QStringLiteral("جنایی‌های محبوب من");
    return args;
}

// The notification panel over a page closes first; the page goes next.
TEST_F(BackGestureTest, EscapeClosesTheNotificationPanelBeforeThePage) {
    openPage(routes::playlistDetail, playlistArgs());
    // Read after the push, so depth - 1 later means that exactly this page has gone.
    const int depth = nested()->depth();
    ASSERT_GE(depth, 2);
    QWidget* bell = shown(QStringLiteral("notification-bell"));
    ASSERT_NE(bell, nullptr);
    QTest::mouseClick(bell, Qt::LeftButton, {}, bell->rect().center());
    ASSERT_TRUE(waitUntil([&] { return topLayer() != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    press(Qt::Key_Escape);
    EXPECT_EQ(topLayer(), nullptr);
    // The first Escape must be used up by the panel; only the second may reach the page.
    EXPECT_EQ(nested()->depth(), depth);
    press(Qt::Key_Escape);
    EXPECT_EQ(nested()->depth(), depth - 1);
}

// The back gesture lets a playlist page answer "refresh", so the list behind
// it reloads; the shell's own back button pops it directly.
TEST_F(BackGestureTest, GesturesLetThePlaylistPageAnswerTheBackButtonPopsIt) {
    const struct {
        const char* name;
        std::function<void(BackGestureTest*)> back;
        bool refresh;
    } cases[] = {
        {"escape", [](BackGestureTest* t) { t->press(Qt::Key_Escape); }, true},
        {"alt+left", [](BackGestureTest* t) { t->press(Qt::Key_Left, Qt::AltModifier); }, true},
        {"mouse back", [](BackGestureTest* t) { t->mouseBack(); }, true},
        {"shell back button",
         [](BackGestureTest* t) {
             QWidget* b = t->shown(QStringLiteral("desktop-back-button"));
             ASSERT_NE(b, nullptr);
             QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
             ASSERT_TRUE(waitForSettledWindow(b->window()));
         },
         false},
    };
    // Each round pushes a page and pops it again, so the next one starts from the same depth.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFuture<QVariant> done = openPage(routes::playlistDetail, playlistArgs());
        const int depth = nested()->depth();
        c.back(this);
        // Must be an ASSERT: result() on an unfinished future would block the test.
        ASSERT_TRUE(waitForFuture(done, 3000));
        EXPECT_EQ(nested()->depth(), depth - 1);
        // Comparing two booleans checks both directions: the gestures must answer "refresh", and
        // the shell's button must finish the future with something else.
        EXPECT_EQ(done.result().toString() == QLatin1String("refresh"), c.refresh);
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
}

// At a root tab Escape asks whether to leave; Escape closes that question too.
TEST_F(BackGestureTest, EscapeClosesTheExitDialog) {
    // With only the root page there is nothing to pop, which is what makes Escape ask.
    ASSERT_EQ(nested()->depth(), 1);
    press(Qt::Key_Escape);
    ASSERT_NE(shown(QStringLiteral("exit-app-dialog")), nullptr);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("exit-app-dialog")) == nullptr; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(nested()->depth(), 1);
}

// The window's close button asks what Escape asks: "خیر" keeps the client
// running where it was, "بله" closes the window.
TEST_F(BackGestureTest, TheCloseButtonAsksTheExitQuestion) {
    openPage(routes::playlistDetail, playlistArgs());
    const int depth = nested()->depth();
    ASSERT_NE(window->windowHandle(), nullptr);
    // What the window system sends for a click on the title bar's close button.
    window->windowHandle()->close();
    QWidget* dialog = nullptr;
    // Also ends when the window disappears, so closing without a question fails at the check below
    // instead of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return (dialog = shown(QStringLiteral("exit-app-dialog"))) || !window->isVisible(); }))
        << "no question";
    ASSERT_NE(dialog, nullptr) << "the window closed without asking";
    EXPECT_TRUE(window->isVisible());
    window->windowHandle()->close();  // a second click while the question is open asks nothing more
    // Delivers events already posted, so a second dialog they would create is there to be counted.
    QCoreApplication::sendPostedEvents();
    // findChildren includes hidden widgets, so a second dialog counts even if it has not been
    // shown yet.
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("exit-app-dialog")).size(), 1);
    QWidget* no = dialog->findChild<QWidget*>(QStringLiteral("dialog-no"));
    ASSERT_NE(no, nullptr);
    QTest::mouseClick(no, Qt::LeftButton, {}, no->rect().center());
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("exit-app-dialog")) == nullptr; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(nested()->depth(), depth);

    // Asking again proves that a "no" does not leave the client believing the question is still
    // open.
    window->windowHandle()->close();
    // Each poll overwrites dialog, which until then still points at the first, dismissed question.
    ASSERT_TRUE(waitUntil([&] { return (dialog = shown(QStringLiteral("exit-app-dialog"))) || !window->isVisible(); }))
        << "no question";
    ASSERT_NE(dialog, nullptr) << "the question is asked again after a no";
    QWidget* yes = dialog->findChild<QWidget*>(QStringLiteral("dialog-yes"));
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 3000)) << "yes did not close the window";
}

// An open live search closes first, on a page and at a root tab alike.
TEST_F(BackGestureTest, EscapeClosesTheLiveSearchFirst) {
    // The root tab comes first because the second round leaves its page open.
    for (bool onPage : {false, true}) {
        SCOPED_TRACE(onPage ? "page" : "root tab");
        if (onPage) openPage(routes::playlistDetail, playlistArgs());
        const int depth = nested()->depth();
        QWidget* search = shown(QStringLiteral("frosted-search-button"));
        ASSERT_NE(search, nullptr);
        QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
        ASSERT_TRUE(waitUntil([&] { return shell()->shellController()->searchOpen(); }));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        press(Qt::Key_Escape);
        EXPECT_FALSE(shell()->shellController()->searchOpen());
        EXPECT_EQ(nested()->depth(), depth);
        // At the root tab an Escape that got past the search would open this dialog; on a page it
        // would lower the depth instead. The two checks together cover both rounds.
        EXPECT_EQ(shown(QStringLiteral("exit-app-dialog")), nullptr);
    }
}

}  // namespace
