/*
 * Drives a whole client window with simulated key presses and checks that its controls can be used
 * without a pointer. A test usually opens a page with openRoute, moves the focus with tabUntil,
 * checks the focus ring around the reached widget with ringAround, then sends Enter or Space and
 * waits for the effect. The helpers and the tests share the fixture's window and the application's
 * single focus widget, so each step starts from wherever the previous one left the focus. Pages
 * must be ready and the window settled before keys are sent, because the ring and the focus are
 * read straight from the live widgets.
 */
#include "FakeService.h"
#include "features/account/settings/SettingsViews.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "shell/LogoutDialog.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WaitsForPosted.h"
#include "support/WholeClientFixture.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kKeyboardWaitMs = 15000;

class KeyboardUseTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        // Qt gives keyboard focus to the active window only. Without these two calls focusWidget()
        // could stay null and no Tab press would have a control to start from.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
    // Presses Tab until `reached` says the focus is where it should be; false
    // when `presses` were not enough.
    bool tabUntil(const std::function<bool(QWidget*)>& reached, int presses = 400) {
        // The focus is looked at before each press, so a widget that already has it is accepted
        // without pressing Tab. The limit ends the search when the focus circles without ever
        // meeting the target.
        for (int i = 0; i < presses; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && reached(focus)) return waitForSettledWindow(window.get());
            // With nothing focused the key goes to the window itself, which lets the first Tab
            // bring the focus into the page.
            QTest::keyClick(focus ? focus : window.get(), Qt::Key_Tab);
            deliverPostedEvents();
        }
        // The loop looks before pressing, so the result of the last press is seen only here: with
        // 60 presses the focus is checked up to 61 times.
        QWidget* focus = QApplication::focusWidget();
        return focus && reached(focus) && waitForSettledWindow(window.get());
    }
    // Window coordinates, so that the result can be compared with the ring's geometry and with the
    // window's own rectangle.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
    // Opens the page of `route` as the client does and waits until `ready` holds.
    QWidget* openRoute(const QString& route, const PageArgs& args, const std::function<bool(QWidget*)>& ready) {
        QWidget* page = createPage(route, args);
        EXPECT_NE(page, nullptr) << route.toStdString();
        // EXPECT_NE records the failure but does not return, so this guard keeps a null page from
        // being pushed. A page that is not ready in time is also just recorded and still returned,
        // so a caller's null check does not cover that case.
        if (!page) return nullptr;
        AppServices::instance().navigationService->pushPage(page);
        EXPECT_TRUE(waitUntil([&] { return page->isVisible() && ready(page); }, kKeyboardWaitMs));
        EXPECT_TRUE(waitForQuietWindow(window.get()));
        return page;
    }
    // The ring is shown around the part of `w` the user sees.
    bool ringAround(const QWidget* w) const {
        QWidget* ring = KeyboardFocus::ringOf(window.get());
        if (!ring || !ring->isVisible()) return false;
        // visibleRegion() leaves out what ancestors clip and is in the widget's own coordinates,
        // hence the mapping below. A row 100 pixels high with 40 scrolled out of view needs a ring
        // around the other 60. When nothing is visible the rectangle is null, contains() refuses
        // it and the answer is false.
        const QRect seen = w->visibleRegion().boundingRect();
        return ring->geometry().contains(QRect(w->mapTo(window.get(), seen.topLeft()), seen.size()));
    }
};

TEST_F(KeyboardUseTest, TabReachesAPosterCardWithAVisibleRingAndEnterOpensItsTitle) {
    // The cards have to be on screen first, or Tab would use up its presses on a page that has
    // none yet.
    ASSERT_TRUE(waitUntil([&] { return findShown<MediaPosterCard>() != nullptr; }, kKeyboardWaitMs));
    ASSERT_TRUE(tabUntil([](QWidget* w) { return qobject_cast<MediaPosterCard*>(w) != nullptr; }));
    auto* card = qobject_cast<MediaPosterCard*>(QApplication::focusWidget());
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    // The ring sits around the card the user sees, above the page.
    QWidget* ring = KeyboardFocus::ringOf(window.get());
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    // Cut to the window, since a card running past its edge cannot have a ring around the hidden
    // part.
    const QRect cardArea = inWindow(card) & window->rect();
    EXPECT_TRUE(ring->geometry().contains(cardArea)) << "ring " << ring->geometry().x() << "," << ring->geometry().y();
    // Containing the card is not enough, as a ring as wide as the window would do that too. For a
    // card 150 pixels wide the ring may be 161 at most.
    EXPECT_LT(ring->geometry().width(), cardArea.width() + 12);
    // Drawn in the theme's colour: the middle of its top edge.
    const QColor drawn = ring->grab().toImage().pixelColor(ring->width() / 2, 1);
    const QColor themed = theme::color(theme::kTextPrimary);
    // rgb() drops the opacity, so this compares the colour alone and the next check makes sure the
    // line is close to opaque.
    EXPECT_EQ(drawn.rgb(), themed.rgb()) << drawn.name(QColor::HexArgb).toStdString();
    EXPECT_GE(drawn.alpha(), 250) << drawn.name(QColor::HexArgb).toStdString();
    window->grab().save(testPicturePath(QStringLiteral("keyboard-focus-poster.png")));

    // Counted before the key press, so that a detail request made earlier cannot pass for the one
    // Enter causes.
    const size_t before = service.requestsTo("/api/v2/api_detail.php").size();
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_TRUE(
        waitUntil([&] { return service.requestsTo("/api/v2/api_detail.php").size() > before; }, kKeyboardWaitMs));
}

// Every Tab press on the download settings page moves a visible ring to another
// control; the folder dropdown, a field of ours, opens with Enter.
TEST_F(KeyboardUseTest, TabMovesAVisibleRingOnTheDownloadSettingsAndEnterOpensTheDropdown) {
    QWidget* page = openRoute(routes::downloadSettings, {}, [](QWidget* p) {
        auto* d = p->findChild<account::SettingsDropdown*>();
        return d && d->isVisible();
    });
    ASSERT_NE(page, nullptr);
    QImage before = window->grab().toImage();
    QWidget* last = QApplication::focusWidget();
    // Each press is compared with the one before it only, so the focus may come round to an
    // earlier control within the twelve presses.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(last ? last : window.get(), Qt::Key_Tab);
        // The ring has to be in its new place before its geometry is read and the window is
        // pictured.
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, last) << "Tab left the focus where it was";
        EXPECT_TRUE(focus->isVisible());
        QWidget* ring = KeyboardFocus::ringOf(window.get());
        EXPECT_TRUE(ringAround(focus)) << "no ring around " << focus->metaObject()->className() << "#"
                                       << focus->objectName().toStdString() << " at " << inWindow(focus).x() << ","
                                       << inWindow(focus).y() << " " << inWindow(focus).width() << "x"
                                       << inWindow(focus).height() << "; ring "
                                       << (ring && ring->isVisible() ? "shown" : "hidden");
        const QImage now = window->grab().toImage();
        EXPECT_NE(now, before) << "a Tab press changed nothing on screen";
        // The picture and the focus both move on together, so the next press is measured against
        // this one and not against the freshly opened page.
        before = now;
        last = focus;
    }
    auto* dropdown = page->findChild<account::SettingsDropdown*>();
    // The focus goes to the dropdown's inner field, not to the dropdown widget. The presses above
    // may have passed it already, in which case Tab has to go round the page to meet it again.
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == dropdown->field(); }));
    EXPECT_TRUE(ringAround(dropdown->field()));
    window->grab().save(testPicturePath(QStringLiteral("keyboard-focus-dropdown.png")));
    QTest::keyClick(dropdown->field(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return dropdown->menu() != nullptr; }));
    EXPECT_NE(dropdown->menu(), nullptr) << "Enter did not open the dropdown";
}

// A check row of the notification settings flips with Space, as a tap does.
TEST_F(KeyboardUseTest, SpaceFlipsAFocusedCheckRow) {
    QWidget* page = openRoute(routes::notificationSettings, {}, [](QWidget* p) {
        auto* row = p->findChild<account::SettingsCheckRow*>();
        return row && row->isVisible();
    });
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tabUntil([](QWidget* w) { return qobject_cast<account::SettingsCheckRow*>(w) != nullptr; }));
    auto* row = qobject_cast<account::SettingsCheckRow*>(QApplication::focusWidget());
    EXPECT_TRUE(ringAround(row));
    // Whichever check row comes first in the Tab order is used, so the starting value is read and
    // not assumed.
    const bool was = row->value();
    QTest::keyClick(row, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return row->value() != was; }));
    // Read again after the wait, so a row that flips and then flips back is noticed.
    EXPECT_EQ(row->value(), !was);
}

// The title page's tabs are reached with Tab; Enter selects one.
TEST_F(KeyboardUseTest, EnterSelectsAFocusedTitleTab) {
    PageArgs args;
    args.id = QStringLiteral("1001");
    args.data = nlohmann::json{{"id", 1001}, {"type", "movie"}, {"title", "The Last Harbor"}};
    QWidget* page = openRoute(routes::titleDetail, args, [](QWidget* p) {
        // The screen widget exists before its title has loaded, and the tabs are used only once it
        // reports its page state.
        auto* s = qobject_cast<catalogue::TitleDetailScreen*>(p);
        return s && s->shownState() == QLatin1String("page");
    });
    auto* screen = qobject_cast<catalogue::TitleDetailScreen*>(page);
    ASSERT_NE(screen, nullptr);
    // Tabs are counted from zero, so this is the third one, and selectedIndex() must give the same
    // 2 after Enter.
    QWidget* info = screen->tabBar()->tabAt(2);
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == info; }));
    EXPECT_TRUE(ringAround(info));
    window->grab().save(testPicturePath(QStringLiteral("keyboard-focus-title-tab.png")));
    QTest::keyClick(info, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return screen->tabBar()->selectedIndex() == 2; }));
    EXPECT_EQ(screen->tabBar()->selectedIndex(), 2);
}

// The title header's watchlist, rating and trailer buttons are reached with Tab and with
// Shift+Tab, each wearing the ring, on a movie and on a series.
TEST_F(KeyboardUseTest, TabReachesTheTitleHeaderButtons) {
    for (const char* id : {"2001", "1005"}) {
        SCOPED_TRACE(id);
        PageArgs args;
        args.id = QString::fromLatin1(id);
        // The same id is passed as text and as a number: "2001" becomes 2001 in the data.
        args.data = nlohmann::json{{"id", std::stoi(id)}};
        QWidget* page = openRoute(routes::titleDetail, args, [](QWidget* p) {
            auto* s = qobject_cast<catalogue::TitleDetailScreen*>(p);
            return s && s->shownState() == QLatin1String("page");
        });
        auto* screen = qobject_cast<catalogue::TitleDetailScreen*>(page);
        ASSERT_NE(screen, nullptr);
        catalogue::DetailHeader* header = screen->header();
        const QList<QWidget*> buttons{header->watchlistButton(), header->rateButton(), header->trailerButton()};
        for (QWidget* b : buttons) {
            ASSERT_NE(b, nullptr);
            // A disabled widget cannot take the focus, so tabUntil would spend all its presses and
            // fail.
            if (!b->isEnabled()) continue;  // a title without a trailer
            EXPECT_TRUE(tabUntil([&](QWidget* w) { return w == b; })) << b->metaObject()->className();
            EXPECT_TRUE(ringAround(b)) << b->metaObject()->className();
        }
        // Backwards as well: from the last of them to the first.
        bool back = false;
        // Starts at the last enabled button reached above. The focus is checked after each press,
        // so at least one Shift+Tab must be handled.
        for (int i = 0; i < 200 && !back; ++i) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift held.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Backtab,
                            Qt::ShiftModifier);
            back = QApplication::focusWidget() == buttons.first();
        }
        EXPECT_TRUE(back) << "Shift+Tab never reaches the watchlist button";
        // Closes this title so that the next one does not open on top of it.
        AppServices::instance().navigationService->popPage();
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
}

TEST_F(KeyboardUseTest, EnterPressesTheFocusedDialogButton) {
    QWidget* shell = window.get();
    int confirmed = 0;
    auto open = [&] {
        // The callback stands in for the real logout: it counts the call and returns a finished
        // future, so nothing is left to wait for. It holds `confirmed` by reference, which
        // therefore has to outlive the dialog.
        shell::LogoutDialog::show(shell->findChildren<QWidget*>().first(), [&]() -> QFuture<void> {
            ++confirmed;
            return QtFuture::makeReadyFuture();
        });
        EXPECT_TRUE(waitForSettledWindow(window.get()));
    };
    // Looks the button up anew at each call, as the dialog is opened twice. Hidden buttons are
    // skipped, so null means the dialog no longer shows that text. The null never matches in
    // tabUntil, which passes on only a real focus widget.
    auto shownButton = [&](const QString& text) -> QPushButton* {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text) return b;
        return nullptr;
    };
    open();
    ASSERT_TRUE(shownButton(QStringLiteral("خیر")));
    // Enter on "خیر" closes the dialog and logs nothing out.
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == shownButton(QStringLiteral("خیر")); }, 60));
    EXPECT_TRUE(KeyboardFocus::ringOf(window.get()) && KeyboardFocus::ringOf(window.get())->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !shownButton(QStringLiteral("خیر")); }, 10000));
    // Checked once the button has gone, when Enter has already been handled.
    EXPECT_EQ(confirmed, 0);
    // Enter on "بله" confirms.
    open();
    // The dialog was opened again, so the button is a matter of a fresh search, and the count must
    // go from 0 to exactly 1.
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == shownButton(QStringLiteral("بله")); }, 60));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return confirmed == 1; }, 10000));
}

}  // namespace
