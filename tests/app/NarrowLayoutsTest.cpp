/*
 * Opens the whole client against the fake service in a narrow window and checks that the title
 * page and the logout question fit its width. The fixture's set-up brings the client to the main
 * shell, resizes the window to the test's parameter and waits until the layout is quiet. The tests
 * then bring up one surface, wait for it to settle, save a picture of it and compare widget
 * rectangles in window coordinates. Measuring before the window has settled would read positions
 * that are still changing.
 */
#include "FakeService.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "shell/LogoutDialog.h"
#include "shell/MainShell.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The limit for waits that depend on the client loading or showing something; waits for a plain
// layout change use the helper's default.
constexpr int kNarrowWaitMs = 15000;

// Windows narrower than 600 px: the client's one-column layouts.
class NarrowLayoutsTest : public WholeClientTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        ASSERT_TRUE(waitUntil([&] { return findShown<shell::MainShell>() != nullptr; }, kNarrowWaitMs));
        window->resize(GetParam(), 900);
        // The shell gets its new width through the layout, so it can lag behind the window's own
        // resize.
        ASSERT_TRUE(waitUntil([&] { return window->findChild<shell::MainShell*>()->width() == GetParam(); }));
        ASSERT_TRUE(waitForQuietWindow(window.get()));
    }
    // Maps to window coordinates, so widgets with different parents, or inside the scroll area,
    // can be compared with each other.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
    // Shown and wholly inside the window.
    void expectInside(const QWidget* w, const char* what) const {
        // A failed ASSERT returns from this helper only: the calling test is marked as failed but
        // goes on with its next line.
        ASSERT_NE(w, nullptr) << what;
        EXPECT_TRUE(w->isVisible()) << what;
        const QRect r = inWindow(w);
        // Touching the edge is allowed, crossing it is not: in a 420 px window a widget at x 400
        // may be 20 px wide, but not 21.
        EXPECT_TRUE(window->rect().contains(r)) << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                                << r.height() << " in a window " << window->width() << " wide";
    }
    // Centred in the part of the window the page scrolls in (the scroll bar aside).
    void expectCentred(const QWidget* w, const QWidget* viewport, const char* what) const {
        ASSERT_NE(w, nullptr) << what;
        // Two pixels of tolerance cover the rounding of both centres when widths are odd or even.
        EXPECT_NEAR(inWindow(w).center().x(), inWindow(viewport).center().x(), 2) << what << " is off-centre";
    }
};

// The title page is one centred column: the poster over the information panel,
// the trailer and watchlist buttons, the rating badges, the tabs and the links,
// every one of them inside the window.
TEST_P(NarrowLayoutsTest, TheTitlePageIsOneCentredColumnInsideTheWindow) {
    PageArgs args;
    args.id = QStringLiteral("2002");
    args.data = nlohmann::json{{"id", 2002}, {"type", "series"}, {"title", "Northern Lights"}};
    QWidget* page = createPage(routes::titleDetail, args);
    ASSERT_NE(page, nullptr);
    AppServices::instance().navigationService->pushPage(page);
    auto* screen = qobject_cast<catalogue::TitleDetailScreen*>(page);
    ASSERT_NE(screen, nullptr);
    // The page loads its title from the service, so the header is looked for only after the screen
    // reports its loaded state.
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == QLatin1String("page"); }, kNarrowWaitMs));
    catalogue::DetailHeader* header = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Looked up afresh on each poll, because the header may not exist yet on the first
            // ones. The watchlist button must have finished its check too, so that its final look
            // is measured.
            header = page->findChild<catalogue::DetailHeader*>();
            return header && header->isVisible() && !header->watchlistButton()->checking();
        },
        kNarrowWaitMs));
    ASSERT_TRUE(waitForQuietWindow(window.get()));
    // The width is part of the file name, so the runs at 420 and 560 px do not overwrite each
    // other's picture.
    window->grab().save(testPicturePath(QStringLiteral("narrow-title-page-%1.png").arg(GetParam())));

    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    expectInside(header->poster(), "poster");
    expectCentred(header->poster(), scroll->viewport(), "poster");
    expectInside(header->infoPanel(), "information panel");
    expectCentred(header->infoPanel(), scroll->viewport(), "information panel");
    // QRect::bottom() is top + height - 1: a poster at y 100 that is 300 px high ends at 399, so a
    // panel starting at 399 or lower passes.
    EXPECT_GE(inWindow(header->infoPanel()).top(), inWindow(header->poster()).bottom())
        << "the panel lies on the poster";
    expectInside(header->trailerButton(), "trailer button");
    expectInside(header->watchlistButton(), "watchlist button");
    EXPECT_GE(inWindow(header->trailerButton()).top(), inWindow(header->infoPanel()).bottom());
    const QList<QLabel*> ratings = header->findChildren<QLabel*>(QStringLiteral("rating-label"));
    ASSERT_GE(ratings.size(), 2);
    for (QLabel* r : ratings) expectInside(r, "rating badge");

    // Scrolled down to the tabs and the tab body.
    const int tabsTop = screen->tabBar()->mapTo(scroll->widget(), QPoint(0, 0)).y();
    // Leaves the tab bar 150 px below the top of the viewport: tabs at y 900 give a scroll value
    // of 750. The scroll bar clamps the value to its range, so on a short page the tabs sit lower.
    scroll->verticalScrollBar()->setValue(tabsTop - 150);
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    window->grab().save(testPicturePath(QStringLiteral("narrow-title-page-tabs-%1.png").arg(GetParam())));
    expectInside(screen->tabBar(), "tab bar");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen->tabBar()->tabAt(i)->isVisible()) << "tab " << i;
    QWidget* body = screen->tabBody();
    ASSERT_NE(body, nullptr);
    // Buttons that reach below the window's bottom edge are skipped: the page scrolls vertically,
    // so only those in view can be held to the window's rectangle.
    for (QAbstractButton* b : body->findChildren<QAbstractButton*>())
        if (b->isVisible() && inWindow(b).bottom() < window->height()) expectInside(b, "a button of the links tab");
}

// The logout question fits the window: its card, its text and both buttons.
TEST_P(NarrowLayoutsTest, TheLogoutQuestionFitsTheWindow) {
    // The logout action handed over is an already finished future, and no button is pressed here:
    // only the layout of the question matters.
    shell::LogoutDialog::show(window->findChild<shell::MainShell*>(), [] { return QtFuture::makeReadyFuture(); });
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            dialog = window->findChild<QWidget*>(QStringLiteral("logout-dialog"));
            return dialog && dialog->isVisible();
        },
        kNarrowWaitMs));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    window->grab().save(testPicturePath(QStringLiteral("narrow-logout-%1.png").arg(GetParam())));
    expectInside(dialog, "dialog");
    for (const char* name : {"dialog-title", "dialog-text", "dialog-yes", "dialog-no"})
        expectInside(dialog->findChild<QWidget*>(QString::fromLatin1(name)), name);
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("dialog-text"));
    ASSERT_NE(text, nullptr);
    // For a wrapped label heightForWidth() is the height its text needs at the current width; a
    // smaller label would lose its last lines.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the question's text is cut";
}

// Both widths lie below the 600 px limit of the one-column layout, one far from it and one close
// to it.
INSTANTIATE_TEST_SUITE_P(Widths, NarrowLayoutsTest, ::testing::Values(420, 560));

}  // namespace
