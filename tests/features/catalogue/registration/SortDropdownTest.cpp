/*
 * Opens a sorted list page, clicks its sort box, picks a tile of the sheet and checks that the
 * next order asked of the service is that tile's. One parameterised test serves two lists: the
 * route decides which screen type is expected and which controller turns a label into its wire
 * name. Page and sheet appear asynchronously, so both clicks come only after the window has
 * settled.
 */
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/artists/PeopleGridPage.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/news/NewsListController.h"
#include "features/catalogue/news/NewsScreens.h"
#include "ui/components/SortSheet.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <QTest>

using namespace catalogue;

namespace {

// The "مرتب سازی" box of a sorted list opens the sort sheet at the list's sort, and
// a tile asks the server for that order.
struct SortCase {
    const char* name;
    QString route;
    std::string endpoint;
    // Indexes both the controller's labels and the sheet's tiles, so the two must share one order.
    // The sheet opens on 0, so a change of order needs another index.
    int tile;
};

class SortDropdownTest : public CatalogueTest, public ::testing::WithParamInterface<SortCase> {
protected:
    // The list's screen, its first load answered.
    template <class Screen>
    static bool settled(QWidget* page) {
        // A page of another type casts to null and counts as not settled.
        auto* s = qobject_cast<Screen*>(page);
        return s && !s->controller()->loading();
    }
    static QWidget* sortBoxOf(QWidget* page) {
        // The box is known by its "iconAsset" property; null until one is visible, which lets the
        // test wait on this call.
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->property("iconAsset").isValid() && w->isVisible()) return w;
        return nullptr;
    }
};

TEST_P(SortDropdownTest, ATileOfTheSheetAsksForThatOrder) {
    const SortCase c = GetParam();
    Harness h(QSize(1400, 1000));
    QWidget* page = createPage(c.route, {});
    ASSERT_NE(page, nullptr);
    appNavigation().pushPage(page);
    const bool news = c.route == routes::news;
    ASSERT_TRUE(waitUntil([&] {
        return h.top() == page && (news ? settled<NewsScreen>(page) : settled<PeopleGridPage>(page)) && sortBoxOf(page);
    }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QWidget* box = sortBoxOf(page);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    SortSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = h.window->findChild<SortSheet*>()) != nullptr; }));
    const QStringList labels = news ? qobject_cast<NewsScreen*>(page)->controller()->sortLabels()
                                    : qobject_cast<PeopleGridPage*>(page)->controller()->sortLabels();
    EXPECT_EQ(sheet->options(), labels);
    EXPECT_EQ(sheet->selectedIndex(), 0);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    const QString chosen = labels[c.tile];
    const std::string wire =
        (news ? NewsListController::sortWireName(chosen) : ArtistsListController::sortWireName(chosen)).toStdString();
    // Without this check the wait after the click could pass on the first load's own request.
    ASSERT_NE(service.requestsTo(c.endpoint).back().queryValue("sort"), wire);  // a new order indeed
    QTest::mouseClick(sheet->tiles()[c.tile], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        const auto sent = service.requestsTo(c.endpoint);
        return !sent.empty() && sent.back().queryValue("sort") == wire;
    }));
    // Waits for the sheet to leave the window's object tree; merely hiding it would not do.
    EXPECT_TRUE(waitUntil([&] { return !h.window->findChild<SortSheet*>(); }));
}

INSTANTIATE_TEST_SUITE_P(Lists, SortDropdownTest,
                         ::testing::Values(SortCase{"news", routes::news, "/api/v2/api_news.php", 2},
                                           SortCase{"actors", routes::actors, "/api/v2/api_artists.php", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
