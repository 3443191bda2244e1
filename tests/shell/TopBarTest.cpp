/*
 * Checks the top bar alone in a bare window and then inside the whole shell. In the fixture, set()
 * fills the values, hands them to the bar and waits for its fades, and only then does a test read
 * visibility, geometry or text. The bar's callbacks just count or record there, so a test opens
 * and closes the search row by calling set(). The shell test runs the same path with a real
 * controller behind the bar. Two tests stand apart, one for the height arithmetic and one that
 * loads the icon files.
 */
#include "app/RegisterPages.h"
#include "MainShellTestSupport.h"

#include "shell/DesktopTopBar.h"
#include "shell/MainShellController.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ShellAnimationController.h"

#include "ui/components/KeyboardFocus.h"
#include "ui/components/PlaceholderScreen.h"
#include "ui/navigation/ShellSurfaces.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTest>

using namespace shell;

TEST(TopBar, HeightsRoundToPhysicalPixels) {
    struct Case {
        bool desktop;
        double dpr;
        double height;
        double top;
    } cases[] = {
        {true, 1.0, 78, 16},
        {false, 1.0, 110, 50},
        {true, 2.0, 78, 16},
        {false, 1.5, 110, 50},
        // 16 x 1.25 = 20, 12 x 1.25 = 15, 50 x 1.25 = 62.5 -> 78 x 1.25 = 97.5 rounds to 98 physical
        {true, 1.25, 98 / 1.25, 16},
        {true, 1.75, 137 / 1.75, 28 / 1.75},  // 16 x 1.75 = 28; 12 x 1.75 = 21; total 28 + 87.5 + 21 = 136.5 -> 137
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktop << " @" << c.dpr);
        // Both results are in logical pixels: 98 physical pixels at 1.25 are 78.4. At 1.5 nothing
        // changes, as 110 x 1.5 = 165 is already whole. Quotients such as 137 / 1.75 need a
        // comparison that allows a tiny rounding error.
        EXPECT_DOUBLE_EQ(DesktopTopBar::barHeight(c.desktop, c.dpr), c.height);
        EXPECT_DOUBLE_EQ(DesktopTopBar::topPadding(c.desktop, c.dpr), c.top);
    }
}

namespace {

// The live search a feature puts under the bar; the bar only places, shows and clears it.
class StandInLiveSearch : public LiveSearchSurface {
public:
    void onLiveSearchChanged(const QString&) override {}
    void clearLiveSearch() override {}
};

struct BarFixture : ::testing::Test {
    void SetUp() override {
        registerLiveSearchSurface([]() -> LiveSearchSurface* { return new StandInLiveSearch; });
        MainShellTimings t;
        // Fades of 20 ms keep the waits in set() short; the scoped object is held for as long as
        // the fixture lives.
        t.backAreaMs = t.topBarFadeMs = 20;
        timings = std::make_unique<ScopedMainShellTimings>(t);
        window = std::make_unique<QWidget>();
        window->resize(1140, 300);
        DesktopTopBar::Callbacks cb;
        cb.onUserMenu = [this] { ++userMenus; };
        cb.onOpenSearch = [this] { ++opens; };
        cb.onCloseSearch = [this] { ++closes; };
        cb.onOpenFilter = [this] { ++filters; };
        cb.onSubmitSearch = [this](const QString& q) { submitted << q; };
        cb.onBack = [this] { ++backs; };
        bar = new DesktopTopBar(values, cb, window.get());
        bar->setGeometry(0, 0, 1140, 78);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));  // key presses reach the focused control
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
    void TearDown() override {
        // The window goes while the counters its callbacks write to still exist; the page
        // registration is then run again for the tests that follow.
        window.reset();
        registerAppPages();
    }
    // Values is filled by position, in another order than these parameters: back comes third here
    // and last there. An ASSERT that fails in here ends this helper only, and the calling test
    // goes on with the failure recorded.
    void set(bool searchOpen, bool profile, bool back, bool scrolled = false, bool signedIn = true) {
        values = {scrolled, searchOpen, profile, signedIn, back};
        bar->setValues(values);
        // What is measured next is the bar after its fades.
        ASSERT_TRUE(waitUntil([&] {
            for (const ShellAnimationController* a : bar->findChildren<ShellAnimationController*>())
                if (a->isAnimating()) return false;
            return true;
        }));
        // Delivers posted events, layout requests among them, so that positions and sizes are
        // current when the test reads them.
        QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<ScopedMainShellTimings> timings;
    DesktopTopBar::Values values;
    std::unique_ptr<QWidget> window;
    DesktopTopBar* bar = nullptr;
    int userMenus = 0, opens = 0, closes = 0, filters = 0, backs = 0;
    QStringList submitted;
};

}  // namespace

TEST_F(BarFixture, BellOrUserMenuAndBackVisibility) {
    // Without a session (an expired login) the profile page keeps the bell: no user menu is offered.
    struct Case {
        bool profile, back, signedIn = true;
    } cases[] = {{false, false}, {true, false},        {false, true},
                 {true, true},   {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "profile " << c.profile << " back " << c.back << " signed in "
                                        << c.signedIn);
        set(false, c.profile, c.back, false, c.signedIn);
        // Exactly one of the two buttons is expected. Profile without a session gives true &&
        // false = false, so the bell shows; profile with one gives true, and the user menu takes
        // its place.
        const bool userMenu = c.profile && c.signedIn;
        EXPECT_EQ(bar->bellButton()->isVisible(), !userMenu);
        EXPECT_EQ(bar->userMenuButton()->isVisible(), userMenu);
        // Without a way back the area changes its identity, hides and shrinks to a width of 0.
        EXPECT_EQ(bar->backAreaIdentity(),
                  c.back ? QStringLiteral("desktop-back") : QStringLiteral("desktop-back-empty"));
        EXPECT_EQ(bar->backArea()->isVisible(), c.back);
        EXPECT_EQ(bar->backArea()->width(), c.back ? 62 : 0);
    }
    set(false, true, true);
    tap(bar->userMenuButton());
    EXPECT_EQ(userMenus, 1);
    // The first item sits at the right edge, the back button to its left.
    EXPECT_GT(bar->userMenuButton()->mapTo(window.get(), QPoint()).x(),
              bar->backArea()->mapTo(window.get(), QPoint()).x());
}

// The search square is 50 x 50 in the bar's glass look; a real click and Enter on it open
// the search; the back button shows whole once its area has opened, and a click goes back.
TEST_F(BarFixture, TheSearchSquareOpensTheSearchAndTheBackButtonGoesBack) {
    KeyboardFocus::install();
    auto* search = window->findChild<QAbstractButton*>(QStringLiteral("frosted-search-button"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->size(), QSize(50, 50));
    EXPECT_EQ(search->cursor().shape(), Qt::PointingHandCursor);
    // A white icon in the middle of the box.
    const QImage square = search->grab().toImage();
    square.save(testPicturePath(QStringLiteral("top-bar-search-square.png")));
    // Counts near-white pixels. QRect's bottom() and right() are the last row and column inside
    // the area, hence <=: a 26 x 26 area from 12 covers 12 to 37, the middle of the 50 pixel
    // square.
    const auto whitePixels = [](const QImage& image, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) > 220;
        return n;
    };
    EXPECT_GT(whitePixels(square, QRect(12, 12, 26, 26)), 40);
    EXPECT_EQ(whitePixels(square, QRect(4, 20, 5, 10)), 0);  // the box around it is grey
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_EQ(opens, 1);
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(opens, 2);

    set(false, false, true);
    auto* back = window->findChild<QAbstractButton*>(QStringLiteral("desktop-back-button"));
    ASSERT_NE(back, nullptr);
    // set() waits for the animation controllers; the opened width and a settled window are awaited
    // as well, so that the grab finds the arrow neither cut off nor half faded.
    ASSERT_TRUE(waitUntil([&] { return bar->backArea()->width() == 62; }));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    EXPECT_GT(whitePixels(back->grab().toImage(), QRect(13, 13, 24, 24)), 30);  // the arrow, at full strength
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_EQ(backs, 1);
}

TEST_F(BarFixture, SubmitTrimsIgnoresBlankAndClosesThePanel) {
    set(true, false, false);
    QLineEdit* field = bar->searchField();
    EXPECT_TRUE(bar->searchBox()->isVisible());
    QTest::keyClicks(field, QStringLiteral("  "));
    EXPECT_EQ(bar->resultsPanel(), nullptr);  // blank: no panel
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(submitted.isEmpty());

    // Takes out the blanks left from the first step, so the text under test is exactly the one
    // typed next.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("  dune "));
    ASSERT_NE(bar->resultsPanel(), nullptr);
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    // As wide as the search box, 10 below it.
    const QPoint boxAt = bar->searchBox()->mapTo(window.get(), QPoint());
    EXPECT_EQ(bar->resultsPanel()->geometry().topLeft(), boxAt + QPoint(0, 60));
    EXPECT_EQ(bar->resultsPanel()->width(), bar->searchBox()->width());
    EXPECT_EQ(bar->searchBox()->width(), 1140 - 40);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("dune")});
    // The row is still open by the fixture's values, as the callback only records the word: the
    // bar itself empties the field and drops the panel.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(bar->resultsPanel(), nullptr);

    // Deleting back to empty hides the panel; closing the row clears it.
    QTest::keyClicks(field, QStringLiteral("a"));
    EXPECT_NE(bar->resultsPanel(), nullptr);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(bar->resultsPanel(), nullptr);
    QTest::keyClicks(field, QStringLiteral("b"));
    set(false, false, false);
    EXPECT_EQ(bar->resultsPanel(), nullptr);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(BarFixture, BackgroundFadesWithScrollAndCloseIconClosesSearch) {
    EXPECT_EQ(bar->backgroundValue(), 0.0);
    set(false, false, false, true);
    // Exact comparison with 0.0 and 1.0 works because set() returns after the fade has run to its
    // end.
    EXPECT_EQ(bar->backgroundValue(), 1.0);
    set(false, false, false, false);
    EXPECT_EQ(bar->backgroundValue(), 0.0);
    set(true, false, false);
    QTest::keyClicks(bar->searchField(), QStringLiteral("x"));
    bar->closeLiveSearch();
    // closeLiveSearch() empties the field, drops the panel and reports through the callback once,
    // while the values still say the row is open.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(bar->resultsPanel(), nullptr);
    EXPECT_TRUE(bar->searchField()->text().isEmpty());
}

TEST_F(BarFixture, SearchFieldTakesTheFocusOnlyWhenTheRowOpens) {
    auto* elsewhere = new QLineEdit(window.get());  // the filter panel's field, say
    elsewhere->setGeometry(0, 200, 200, 30);
    elsewhere->show();
    window->activateWindow();
    set(true, false, false);
    ASSERT_TRUE(waitUntil([&] { return bar->searchField()->hasFocus(); }, 5000));
    elsewhere->setFocus();
    ASSERT_TRUE(waitUntil([&] { return elsewhere->hasFocus(); }, 5000));
    // Refreshes of the shell hand the bar the same values again, or others.
    set(true, false, false);
    set(true, false, true, true);
    // The search flag was true before and after both refreshes, so the row did not open anew, even
    // though back and scrolled changed in the second.
    EXPECT_TRUE(elsewhere->hasFocus());
    QTest::keyClicks(elsewhere, QStringLiteral("abc"));
    EXPECT_EQ(elsewhere->text(), QStringLiteral("abc"));
    EXPECT_TRUE(bar->searchField()->text().isEmpty());
    // Closing and opening the row again takes the focus again.
    set(false, false, false);
    set(true, false, false);
    EXPECT_TRUE(waitUntil([&] { return bar->searchField()->hasFocus(); }, 5000));
}

TEST(TopBarInShell, SubmitOpensResultsForTheTrimmedWordAndClosesTheRow) {
    ShellHarness h;
    // The row is opened through the controller here; from Enter on, the shell has to carry the
    // word to a results page and close the row.
    h.shell->shellController()->setSearchOpen(true);
    h.settle();
    QLineEdit* field = h.shell->topBar()->searchField();
    h.window->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }, 5000));
    QTest::keyClicks(field, QStringLiteral("  matrix  "));
    savePicture(h.window.get(), QStringLiteral("shell-search-row"));
    QTest::keyClick(field, Qt::Key_Return);
    h.settle();
    EXPECT_FALSE(h.shell->shellController()->searchOpen());
    EXPECT_EQ(h.topKey(), QStringLiteral("search_results_matrix"));
    // Scrolled past 50: the dark blurred background fades in over the page.
    auto* page = qobject_cast<PlaceholderScreen*>(h.nested()->topRoute()->page());
    ASSERT_NE(page, nullptr);
    page->scrollArea()->verticalScrollBar()->setValue(60);
    ASSERT_TRUE(waitUntil([&] { return h.shell->topBar()->backgroundValue() == 1.0; }, 5000));
    const QImage bar = h.shell->topBar()->grab().toImage();
    // A sample from the middle of the width, three rows up from the bottom edge, in the picture's
    // own pixels; its red must stay under 0x30, which is 48.
    const QColor mid = bar.pixelColor(bar.width() / 2, bar.height() - 3);
    EXPECT_LT(mid.red(), 0x30);
    savePicture(h.window.get(), QStringLiteral("shell-scrolled"));
    page->scrollArea()->verticalScrollBar()->setValue(40);
    ASSERT_TRUE(waitUntil([&] { return h.shell->topBar()->backgroundValue() == 0.0; }, 5000));
    EXPECT_TRUE(field->text().isEmpty());
}
TEST(ShellIcons, EveryIconTheShellNamesLoads) {
    const char* names[] = {
        "menu",          "menu_bold",         "downloads",     "downloads_bold", "home",      "home_bold", "categori",
        "categori_bold", "profile",           "profile_bold",  "news",           "boxoffice", "ai",        "help",
        "rules",         "informationcircle", "menulineclose", "menulineopen",   "menuuser",  "logout",    "dashboard",
        "arrow_forward", "chevron_up",        "arrow_down",    "search",         "close",     "filter",    "bell"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        // A missing resource and a file that is no readable SVG both leave the renderer invalid,
        // so a name in the list without its icon fails here, and the trace tells which.
        QSvgRenderer r(QStringLiteral(":/assets/icons/") + QString::fromLatin1(n) + QStringLiteral(".svg"));
        EXPECT_TRUE(r.isValid());
    }
}
