/*
 * Runs the shell's top bar search and filter form together with the catalogue's live search panel,
 * filter panel and results page, from the first key press to the opened page. A test opens a shell
 * window, opens the search row or the filter form, lets the window settle, and then types, presses
 * keys or clicks. Outcomes are read from the key of the top page, the open flags of the shell
 * controller and the requests the service recorded. The results panel is fetched from the bar
 * after typing, and the bar gives it up again once a search is submitted.
 */
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/filter/AdvancedFilterPanel.h"
#include "features/catalogue/filter/AdvancedFilterPanelController.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "features/catalogue/search/LiveSearchController.h"
#include "features/catalogue/search/LiveSearchPanel.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "features/catalogue/search/SearchResultsScreen.h"
#include "shell/DesktopTopBar.h"
#include "shell/FilterPanelOverlay.h"
#include "shell/MainShellController.h"
#include "shell/MainShellTestSupport.h"
#include "ui/components/KeyboardFocus.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace catalogue;

namespace {

// The top bar's search row and the filter form with the real live search, panel and results page.
class ShellSearchTest : public CatalogueTest {
protected:
    // The order matters: registering before the harness is built would let the harness put its own
    // pages back over the catalogue's. The caller owns the harness, and the tests that loop build
    // a new one for each round, so no open row or page carries over.
    std::unique_ptr<ShellHarness> open(QSize size) {
        auto h = std::make_unique<ShellHarness>(size);
        registerCataloguePages();  // the harness put the shell's stand-ins in place
        return h;
    }
    // QLineEdit::setText does not emit textEdited, which Qt reserves for edits by the user, so the
    // signal is sent by hand. The whole text arrives as one edit, not letter by letter.
    static void type(QLineEdit* field, const QString& text) {
        field->setText(text);
        Q_EMIT field->textEdited(text);
    }
    // Changes only the typing pause, keeping it short enough for the settling waits below to
    // outlast it.
    ListingTimings quick() const {
        ListingTimings t;
        t.liveSearchDebounceMs = 60;
        return t;
    }
};

TEST_F(ShellSearchTest, TypingShowsMatchesAndEnterOpensTheResults) {
    ScopedListingTimings fast(quick());
    for (QSize size : {QSize(1400, 800), QSize(420, 860)}) {
        // The service outlives each window, so the requests of the first size would otherwise
        // still be on record in the second round.
        service.clearRequests();
        auto h = open(size);
        shell::DesktopTopBar* bar = h->shell->topBar();
        h->shell->shellController()->setSearchOpen(true);
        h->settle();
        // The spaces on both sides are there to be trimmed; the request and the page key below
        // must both carry the bare word.
        type(bar->searchField(), QStringLiteral("  بندر "));
        auto* panel = qobject_cast<LiveSearchPanel*>(bar->resultsPanel());
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && !panel->resultRows().isEmpty(); }));
        // The panel is measured next, so its size and place have to be final by now.
        h->settle(200);
        EXPECT_EQ(service.requestsTo(kSearchRoute).back().queryValue("q"), "بندر");
        // As wide as the search box, 10 below it.
        const QRect box(bar->searchBox()->mapTo(bar->window(), QPoint(0, 0)), bar->searchBox()->size());
        EXPECT_EQ(panel->width(), box.width());
        // QRect::bottom() is the last row inside the box, hence the 1 before the gap of 10. A box
        // from y = 20 with height 40 has its bottom at 59, so the panel starts at 70.
        EXPECT_EQ(panel->y(), box.bottom() + 1 + 10);
        savePicture(h->window.get(),
                    size.width() > 1000 ? QStringLiteral("top-bar-live-search-desktop")
                                        : QStringLiteral("top-bar-live-search-mobile"));

        // Enter: the results for the trimmed text; the row, the field and the panel emptied.
        QTest::keyClick(bar->searchField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return h->topKey() == QStringLiteral("search_results_بندر"); }));
        EXPECT_FALSE(h->shell->shellController()->searchOpen());
        EXPECT_TRUE(bar->searchField()->text().isEmpty());
        EXPECT_EQ(bar->resultsPanel(), nullptr);
        // The bar no longer hands out the panel, but the object is still there, so its controller
        // can be asked whether it was really emptied and no pause is left running.
        EXPECT_TRUE(panel->controller()->results().isEmpty());
        EXPECT_FALSE(panel->controller()->isWaiting());
    }
}

// By keyboard alone: Down or Tab from the field rings the first match, Enter opens its title
// page, Escape from a match goes back to the field with the typed text kept.
TEST_F(ShellSearchTest, TheKeyboardReachesAndOpensTheMatches) {
    ScopedListingTimings fast(quick());
    // Installed before the windows are opened, as the ring checked below comes from it.
    KeyboardFocus::install();
    // Both ways into the list are paired with both ways out of it, each in a new window, because
    // Enter leaves the search and Escape stays in it.
    for (const Qt::Key into : {Qt::Key_Down, Qt::Key_Tab}) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(into == Qt::Key_Down ? "Down" : "Tab");
            SCOPED_TRACE(escape ? "Escape" : "Enter");
            auto h = open(QSize(1400, 800));
            // A widget has the keyboard focus only in the active window, so the window is made
            // active explicitly; otherwise the focus checks below could not hold.
            h->window->activateWindow();
            QApplication::setActiveWindow(h->window.get());
            h->settle();
            shell::DesktopTopBar* bar = h->shell->topBar();
            h->shell->shellController()->setSearchOpen(true);
            h->settle();
            QLineEdit* field = bar->searchField();
            // Opening the search row must give the field the focus by itself, as nothing here
            // clicks on it.
            ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
            typeInto(field, QStringLiteral("بندر"));
            auto* panel = qobject_cast<LiveSearchPanel*>(bar->resultsPanel());
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && !panel->resultRows().isEmpty(); }));
            h->settle();
            QTest::keyClick(field, into);
            h->settle();
            // Rows are read after the key press and the settling, so this is the first row as it
            // stands when the focus is checked.
            QWidget* first = panel->resultRows().first();
            ASSERT_EQ(QApplication::focusWidget(), first) << "the first match does not have the focus";
            QWidget* ring = KeyboardFocus::ringOf(h->window.get());
            ASSERT_TRUE(ring && ring->isVisible()) << "the match has the focus without a ring";
            // The row is mapped to window coordinates to be compared with the ring. Overlap is
            // enough, so the ring's margin and thickness can change without breaking the test.
            const QRect rowBox(first->mapTo(h->window.get(), QPoint(0, 0)), first->size());
            EXPECT_TRUE(ring->geometry().intersects(rowBox)) << "the ring is not around the match";
            if (escape) {
                QTest::keyClick(first, Qt::Key_Escape);
                h->settle();
                // Escape goes back one step only: the focus returns to the field, while the search
                // row stays open and the text stays in it.
                EXPECT_EQ(QApplication::focusWidget(), field) << "Escape did not go back to the field";
                EXPECT_TRUE(h->shell->shellController()->searchOpen());
                EXPECT_EQ(field->text(), QStringLiteral("بندر"));
            } else {
                // Read before the key press, because opening a title closes the search and the
                // results may be emptied with it.
                const qint64 id = panel->controller()->results().first().id;
                QTest::keyClick(first, Qt::Key_Return);
                ASSERT_TRUE(waitUntil([&] { return h->topKey() == QStringLiteral("detail_%1").arg(id); }))
                    << h->topKey().toStdString();
            }
        }
    }
}

TEST_F(ShellSearchTest, ASubmitOrCloseStopsThePendingWait) {
    ScopedListingTimings fast(quick());
    auto h = open(QSize(1400, 800));
    shell::DesktopTopBar* bar = h->shell->topBar();
    h->shell->shellController()->setSearchOpen(true);
    h->settle();
    // The close below follows without any wait, so the typing pause is still running, as the check
    // of isWaiting() confirms.
    type(bar->searchField(), QStringLiteral("Harbor"));
    auto* panel = qobject_cast<LiveSearchPanel*>(bar->resultsPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->controller()->isWaiting());
    bar->closeLiveSearch();
    EXPECT_FALSE(panel->controller()->isWaiting());
    // Outlasts the typing pause, so a wait that had not been cancelled would have sent its request
    // by now.
    h->settle(200);
    EXPECT_TRUE(service.requestsTo(kSearchRoute).empty());

    h->shell->shellController()->setSearchOpen(true);
    h->settle();
    type(bar->searchField(), QStringLiteral("Harbor"));
    // Submitted while the pause still runs. If that pause were left alone, its request would come
    // on top of the one from the results page and make two.
    bar->submitSearch();
    h->settle(200);
    // Zero is accepted as well, since the page's arrival is only awaited in the next step.
    EXPECT_TRUE(service.requestsTo(kSearchRoute).size() <= 1u);  // only the results page's own request
    ASSERT_TRUE(waitUntil([&] { return h->topKey() == QStringLiteral("search_results_Harbor"); }));
    EXPECT_TRUE(panel->controller()->results().isEmpty());
}

TEST_F(ShellSearchTest, OpeningTheFilterClosesTheResults) {
    ScopedListingTimings fast(quick());
    auto h = open(QSize(1400, 860));
    shell::DesktopTopBar* bar = h->shell->topBar();
    h->shell->shellController()->setSearchOpen(true);
    h->settle();
    typeInto(bar->searchField(), QStringLiteral("بندر"));
    auto* results = qobject_cast<LiveSearchPanel*>(bar->resultsPanel());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !results->controller()->loading() && !results->resultRows().isEmpty(); }));
    h->settle(100);
    auto* filterButton = bar->findChild<QWidget*>(QStringLiteral("search-filter-button"));
    ASSERT_NE(filterButton, nullptr);
    QTest::mouseClick(filterButton, Qt::LeftButton, {}, filterButton->rect().center());
    ASSERT_TRUE(waitUntil([&] { return h->shell->shellController()->filterPanelOpen(); }));
    h->settle(300);
    // A null result from this cast would mean that the overlay holds something other than the
    // catalogue's own form.
    auto* filter = qobject_cast<AdvancedFilterPanel*>(h->shell->filterPanel()->panel());
    ASSERT_NE(filter, nullptr);
    // The bar may either drop the results panel or merely hide it; both count as closed.
    QWidget* shown = bar->resultsPanel();
    EXPECT_TRUE(shown == nullptr || !shown->isVisible());
    savePicture(h->window.get(), QStringLiteral("shell-filter-over-search"));
}

TEST_F(ShellSearchTest, NoMatchesShowTheirTextWithRoomAroundIt) {
    ScopedListingTimings fast(quick());
    auto h = open(QSize(1400, 860));
    shell::DesktopTopBar* bar = h->shell->topBar();
    h->shell->shellController()->setSearchOpen(true);
    h->settle();
    // Typed as real key presses, with a text meant to match nothing.
    QTest::keyClicks(bar->searchField(), QStringLiteral("qqqzzz"));
    auto* panel = qobject_cast<LiveSearchPanel*>(bar->resultsPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && panel->showsEmptyText(); }));
    h->settle(200);
    auto* text = panel->findChild<QLabel*>(QStringLiteral("live-empty"));
    ASSERT_NE(text, nullptr);
    // Mapped into the panel, so that the distances below are the free space above and below the
    // text.
    const QRect box(text->mapTo(panel, QPoint(0, 0)), text->size());
    // At least one full line of the font, so the text is not cut off.
    EXPECT_GE(text->height(), text->fontMetrics().height());
    EXPECT_GE(box.top(), 20);
    // The panel's last row is height - 1, so the difference counts the rows under the text: a
    // panel 100 high with the text ending at row 79 leaves exactly 20.
    EXPECT_GE(panel->height() - 1 - box.bottom(), 20);
    savePicture(h->window.get(), QStringLiteral("top-bar-live-search-empty"));
}

TEST_F(ShellSearchTest, TheFilterFormOpensFreshAndApplyOpensTheResults) {
    for (QSize size : {QSize(1400, 860), QSize(420, 860)}) {
        auto h = open(size);
        h->shell->shellController()->setFilterPanelOpen(true);
        h->settle(200);
        auto* panel = qobject_cast<AdvancedFilterPanel*>(h->shell->filterPanel()->panel());
        ASSERT_NE(panel, nullptr);
        // The dropdowns are awaited along with the flag, because a choice is made for one of them
        // next.
        ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && !panel->dropdowns().isEmpty(); }));
        // Choices are made on the controller by their labels, not by clicks, so the same steps
        // work at both widths.
        panel->controller()->flip(QStringLiteral("انیمه"));
        // The label contains a zero width non-joiner (U+200C). It cannot be seen in most editors,
        // but without it the text would be a different string.
        panel->controller()->select(QStringLiteral("ترتیب نمایش"), QStringLiteral("محبوب\u200cترین"));
        h->settle(300);
        savePicture(h->window.get(),
                    size.width() > 1000 ? QStringLiteral("shell-filter-panel-desktop")
                                        : QStringLiteral("shell-filter-panel-mobile"));
        // Drops the requests sent while the form was opening, so the filter request found below
        // comes from applying it.
        service.clearRequests();
        tap(panel->applyButton());
        // With no search text the results page has "all" in its key where the text would be.
        ASSERT_TRUE(waitUntil([&] { return h->topKey() == QStringLiteral("search_results_all"); }));
        EXPECT_FALSE(h->shell->shellController()->filterPanelOpen());
        ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/api/v2/api_filter.php").empty(); }));
        const RecordedRequest sent = service.requestsTo("/api/v2/api_filter.php").back();
        // Shows how the labels are translated for the request: the flipped toggle becomes the type
        // and the chosen order becomes "popular". The dub switch was left alone and is still sent,
        // as "false".
        EXPECT_EQ(sent.queryValue("type"), "anime");
        EXPECT_EQ(sent.queryValue("sort"), "popular");
        EXPECT_EQ(sent.queryValue("dub"), "false");
        h->settle(400);
        savePicture(h->window.get(),
                    size.width() > 1000 ? QStringLiteral("shell-filter-results-desktop")
                                        : QStringLiteral("shell-filter-results-mobile"));
        // A new opening starts empty.
        h->shell->shellController()->setFilterPanelOpen(true);
        h->settle(200);
        auto* again = qobject_cast<AdvancedFilterPanel*>(h->shell->filterPanel()->panel());
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !again->controller()->loading(); }));
        // The toggle flipped before the apply must be off again, so choices do not carry over from
        // one opening to the next.
        EXPECT_FALSE(again->controller()->toggle(QStringLiteral("انیمه")));
    }
}

TEST_F(ShellSearchTest, TheFilterButtonsKeepTheirHeightWhenTheFormComesFromTheDayCache) {
    auto h = open(QSize(1400, 860));
    shell::DesktopTopBar* bar = h->shell->topBar();
    h->shell->shellController()->setSearchOpen(true);
    h->settle();
    auto* filterButton = bar->findChild<QWidget*>(QStringLiteral("search-filter-button"));
    ASSERT_NE(filterButton, nullptr);
    // Opens the form by its button, as a user would, and returns the panel once its toggles are
    // there. It checks with EXPECT because the ASSERT macros need a function returning void;
    // callers therefore test the pointer before using it.
    auto openPanel = [&]() -> AdvancedFilterPanel* {
        // The button sits in the search row, which may be closed after an earlier opening of the
        // form, so the row is opened again first.
        if (!filterButton->isVisible()) {
            h->shell->shellController()->setSearchOpen(true);
            h->settle();
        }
        QTest::mouseClick(filterButton, Qt::LeftButton, {}, filterButton->rect().center());
        EXPECT_TRUE(waitUntil([&] { return h->shell->shellController()->filterPanelOpen(); }));
        h->settle(300);
        auto* panel = qobject_cast<AdvancedFilterPanel*>(h->shell->filterPanel()->panel());
        EXPECT_TRUE(panel && waitUntil([&] { return !panel->controller()->loading() && !panel->toggles().isEmpty(); }));
        h->settle(100);
        return panel;
    };
    // The first opening loads the data; the second takes it from the day cache.
    AdvancedFilterPanel* first = openPanel();
    ASSERT_NE(first, nullptr);
    // The height from the loaded form is the reference for everything below, so no fixed pixel
    // number has to be kept up to date.
    const int height = first->applyButton()->height();
    QTest::mouseClick(first->closeButton(), Qt::LeftButton, {}, first->closeButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !h->shell->shellController()->filterPanelOpen(); }));
    h->settle(300);
    // Cleared just before the second opening, so an empty record for the form's data route shows
    // that the cache supplied it.
    service.clearRequests();
    AdvancedFilterPanel* cached = openPanel();
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(service.requestsTo("/api/v2/api_filter_data.php").empty());
    EXPECT_EQ(cached->applyButton()->height(), height);
    EXPECT_EQ(cached->resetButton()->height(), height);
    FilterToggle* anime = cached->toggle(QStringLiteral("انیمه"));
    ASSERT_NE(anime, nullptr);
    QTest::mouseClick(anime, Qt::LeftButton, {}, anime->rect().center());
    // The click is confirmed through the controller, so the heights below are read after the
    // toggle has really changed and not before.
    ASSERT_TRUE(waitUntil([&] { return cached->controller()->toggle(QStringLiteral("انیمه")); }));
    h->settle(100);
    EXPECT_EQ(cached->applyButton()->height(), height);
    EXPECT_EQ(cached->resetButton()->height(), height);
}

}  // namespace
