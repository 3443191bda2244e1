/*
 * Exercises the advanced filter sheet as a bare controller and as a widget over a window, then the
 * two-button bar that sits above listings. The controller starts its genre request on construction
 * when genres are wanted, and the answer comes later, so the tests wait before they judge what was
 * loaded. The widget tests gather the reported genre and rating pairs in a local list, click real
 * chips and buttons, and let the window settle first because clicks and sizes need finished
 * geometry.
 */
#include "features/catalogue/CatalogueHarness.h"

#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/filter/AdvancedFilterSheet.h"
#include "features/catalogue/filter/AdvancedFilterSheetController.h"
#include "features/catalogue/listing/ListingFilterBar.h"
#include "support/WaitsForAnswers.h"
#include "ui/components/FilterSortBar.h"
#include "ui/components/FilterSortButton.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace catalogue;

namespace {

// Adds nothing to the base; TEST_F takes the suite name from this class, and the fake service
// comes from CatalogueTest.
class FilterSheetTest : public CatalogueTest {};

TEST_F(FilterSheetTest, GenresLoadSearchAndSelection) {
    // Opened with an empty genre: "همه" is chosen once the genres are there.
    AdvancedFilterSheetController sheet(QString(), 4, true, appCategories());
    // Read before any waiting, so this is the state the constructor leaves: loading already under
    // way and no genres yet.
    EXPECT_TRUE(sheet.genresLoading());
    EXPECT_TRUE(sheet.visibleGenres().isEmpty());
    // Typing before the genres arrive filters nothing; they then show whole.
    sheet.setSearchText(QStringLiteral("درا"));
    EXPECT_TRUE(sheet.visibleGenres().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !sheet.genresLoading(); }));
    // An ASSERT, because first() on an empty list is undefined and the test has to stop before it.
    ASSERT_GT(sheet.genreList().size(), 5);
    EXPECT_EQ(sheet.genreList().first(), QStringLiteral("همه"));
    // Had the early text stayed in force, the grid would show just "درام", as the same text does
    // further down.
    EXPECT_EQ(sheet.visibleGenres(), sheet.genreList());
    EXPECT_EQ(sheet.chosenGenre(), QStringLiteral("همه"));
    // No chip has the key 4.
    bool any = false;
    // If the controller moved the starting 4 to a neighbouring choice, a key would match here and
    // turn any true.
    for (const auto& [key, label] : imdbChoices()) any = any || key == sheet.chosenMinImdb();
    EXPECT_FALSE(any);

    sheet.setSearchText(QStringLiteral("درا"));
    EXPECT_EQ(sheet.visibleGenres(), QStringList({QStringLiteral("درام")}));
    sheet.setSearchText(QStringLiteral(" "));  // not trimmed: genres holding a space
    // A trimmed text would be empty and bring back the whole list, and a genre without a space
    // would then fail this check.
    for (const QString& g : sheet.visibleGenres()) EXPECT_TRUE(g.contains(u' '));
    sheet.setSearchText(QString());
    EXPECT_EQ(sheet.visibleGenres(), sheet.genreList());

    sheet.chooseGenre(QStringLiteral("کمدی"));
    sheet.chooseMinImdb(7);
    // applied() pairs the current genre and rating; cleared() gives what a clear reports, here an
    // empty genre because this sheet offers genres.
    EXPECT_EQ(sheet.applied(), qMakePair(QStringLiteral("کمدی"), 7));
    EXPECT_EQ(sheet.cleared(), qMakePair(QString(), 0));
}

TEST_F(FilterSheetTest, WithoutGenresNothingLoadsAndClearKeepsTheGenre) {
    // Drops earlier records, so the empty check below speaks of this controller alone.
    service.clearRequests();
    AdvancedFilterSheetController sheet(QStringLiteral("اکشن"), 8, false);
    EXPECT_FALSE(sheet.genresLoading());
    // Gives a request the time to show up; checked at once, one still on its way would be missed.
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_TRUE(service.requestsTo("/api/v2/api_filter_data.php").empty());
    // This sheet has no genres to reset, so a clear turns (اکشن, 8) into (اکشن, 0).
    EXPECT_EQ(sheet.cleared(), qMakePair(QStringLiteral("اکشن"), 0));
    EXPECT_EQ(imdbChoices().size(), 6);
    // The widget tests pick chips by position and rely on this order: index 3 stands for 7.
    EXPECT_EQ(imdbChoices()[3], qMakePair(7, QStringLiteral("بالای ۷")));
}

TEST_F(FilterSheetTest, AFailedGenreLoadLeavesAnEmptyGrid) {
    // A server error also ends the loading state, and the genre passed in stays chosen though no
    // list came to hold it.
    service.overrideRoute("/api/v2/api_filter_data.php", RouteOverride{500});
    AdvancedFilterSheetController sheet(QStringLiteral("همه"), 0, true, appCategories());
    ASSERT_TRUE(waitUntil([&] { return !sheet.genresLoading(); }));
    EXPECT_TRUE(sheet.genreList().isEmpty());
    EXPECT_EQ(sheet.chosenGenre(), QStringLiteral("همه"));
}

TEST_F(FilterSheetTest, ALoadEndingAfterTheSheetChangesNothing) {
    // The hold must exist before the controller does, since the constructor sends the request.
    auto load = service.holdRoute("/api/v2/api_filter_data.php");
    auto* sheet = new AdvancedFilterSheetController(QString(), 0, true, appCategories());
    int changes = 0;
    QObject::connect(sheet, &AdvancedFilterSheetController::changed, [&] { ++changes; });
    // Waits until the request has reached the service. Deleting sooner could leave no late answer
    // to test.
    ASSERT_TRUE(waitUntil([&] { return load->held(); }, 10000));
    delete sheet;
    load->release();
    ASSERT_TRUE(waitForAnswersHandled());  // the late answer has come and gone
    // The counter would rise if the late answer still led to a changed signal from the deleted
    // controller.
    EXPECT_EQ(changes, 0);
}

TEST_F(FilterSheetTest, TheSheetOpensAppliesAndCloses) {
    Harness h(QSize(1280, 800));
    QList<QPair<QString, int>> applied;
    showAdvancedFilterSheetOver(h.window.get(), QStringLiteral("همه"), 0, [&](const QString& g, int m) {
        applied.append({g, m});
    });
    AdvancedFilterSheet* sheet = nullptr;
    // Looks the sheet up afresh on every poll and waits for both the loaded list and the built
    // cells, as the clicks below need real chips.
    ASSERT_TRUE(waitUntil([&] {
        sheet = h.window->findChild<AdvancedFilterSheet*>();
        return sheet && !sheet->controller()->genresLoading() && !sheet->genreCells().isEmpty();
    }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // With genres the sheet takes 85 % of the window.
    EXPECT_NEAR(sheet->height(), 800 * 0.85, 2);
    // One cell for every entry of the list, the leading "همه" included.
    EXPECT_EQ(sheet->genreCells().size(), sheet->controller()->genreList().size());
    FilterChip* drama = nullptr;
    for (FilterChip* c : sheet->genreCells())
        if (c->text() == QStringLiteral("درام")) drama = c;
    ASSERT_NE(drama, nullptr);
    QTest::mouseClick(drama, Qt::LeftButton);
    // Index 2 is the rating 6 expected in the report below.
    QTest::mouseClick(sheet->imdbChips()[2], Qt::LeftButton);
    EXPECT_TRUE(drama->isSelected());
    EXPECT_TRUE(sheet->imdbChips()[2]->isSelected());
    EXPECT_FALSE(sheet->imdbChips()[0]->isSelected());
    // Taken before the apply click, which closes the sheet.
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("filter-sheet-desktop"));
    QTest::mouseClick(static_cast<QPushButton*>(sheet->applyButton()), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0], qMakePair(QStringLiteral("درام"), 6));
    // The sheet goes away some time after the click. Waiting here keeps the next findChild from
    // returning this old one; sheet and drama must not be used from here on.
    EXPECT_TRUE(waitUntil([&] { return !h.window->findChild<AdvancedFilterSheet*>(); }));

    // Dismissed without a choice: nothing is reported.
    showAdvancedFilterSheetOver(h.window.get(), QStringLiteral("همه"), 0, [&](const QString& g, int m) {
        applied.append({g, m});
    });
    ASSERT_TRUE(waitUntil([&] { return h.window->findChild<AdvancedFilterSheet*>() != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QTest::keyClick(h.window->findChild<AdvancedFilterSheet*>(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !h.window->findChild<AdvancedFilterSheet*>(); }));
    // Still the one report from the first sheet, so Escape added none.
    EXPECT_EQ(applied.size(), 1);
}

TEST_F(FilterSheetTest, ASheetWithoutGenresIsAsTallAsItsContent) {
    Harness h(QSize(420, 800));
    QList<QPair<QString, int>> applied;
    showAdvancedFilterSheetOver(
        h.window.get(), QStringLiteral("اکشن"), 7,
        [&](const QString& g, int m) {
            applied.append({g, m});
        },
        false);
    AdvancedFilterSheet* sheet = nullptr;
    // The inner parentheses hold an assignment: the found pointer is kept in sheet and then
    // compared with null.
    ASSERT_TRUE(waitUntil([&] { return (sheet = h.window->findChild<AdvancedFilterSheet*>()) != nullptr; }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_EQ(sheet->genreSearchField(), nullptr);
    // At 85 % of the window it would be 680 high; with the ratings alone it stays under half of
    // 800.
    EXPECT_LT(sheet->height(), 400);
    EXPECT_TRUE(sheet->imdbChips()[3]->isSelected());
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("filter-sheet-no-genres-mobile"));
    QTest::mouseClick(static_cast<QPushButton*>(sheet->clearButton()), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1);
    // The clear button reports by itself, with no apply click: the genre is kept and the rating 7
    // becomes 0.
    EXPECT_EQ(applied[0], qMakePair(QStringLiteral("اکشن"), 0));
}

TEST(FilterSortBarTest, TwoEqualButtonsRightToLeft) {
    int filters = 0, sorts = 0;
    QWidget host;
    host.setLayoutDirection(Qt::LeftToRight);  // the bar keeps its own direction
    auto* bar = new FilterSortBar([&] { ++filters; }, [&] { ++sorts; }, &host);
    bar->setGeometry(0, 0, 415, 42);
    host.resize(415, 42);
    host.show();
    ASSERT_TRUE(waitForSettledWindow(&host));
    FilterSortButton* filter = bar->filterButton();
    FilterSortButton* sort = bar->sortButton();
    EXPECT_EQ(filter->label(), QStringLiteral("فیلتر پیشرفته"));
    EXPECT_EQ(filter->icon(), QStringLiteral("assets/icons/sort-arrow-up.svg"));
    EXPECT_EQ(sort->label(), QStringLiteral("مرتب سازی"));
    EXPECT_EQ(sort->icon(), QStringLiteral("assets/icons/sort-arrow-down.svg"));
    EXPECT_GT(filter->x(), sort->x());  // the filter button at the right
    EXPECT_EQ(filter->width(), sort->width());
    // With 415 in all and a gap of 15, two equal buttons get (415 - 15) / 2 = 200 each: sort
    // starts at 0 and filter at 215.
    EXPECT_EQ(filter->x() - (sort->x() + sort->width()), 15);
    EXPECT_EQ(sort->x(), 0);  // no side space
    EXPECT_EQ(filter->height(), 42);
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::mouseClick(sort, Qt::LeftButton);
    // A click close to the corner counts too, so the whole button takes clicks and not just its
    // label or icon.
    QTest::mouseClick(sort, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(filters, 1);
    EXPECT_EQ(sorts, 2);

    auto* listing = new ListingFilterBar([] {}, [] {}, &host);
    listing->setGeometry(0, 0, 415, 42);
    // A child added to a host that is already visible stays hidden until it is shown.
    listing->show();
    ASSERT_TRUE(waitForSettledWindow(&host));
    FilterSortBar* asBar = listing;
    EXPECT_EQ(asBar->sortButton()->x(), 20);
    // With 20 kept free at either side, 375 of the 415 remain for the buttons and their gap.
    EXPECT_EQ(asBar->filterButton()->x() + asBar->filterButton()->width(), 415 - 20);
}

}  // namespace
