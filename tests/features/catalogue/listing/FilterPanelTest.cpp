/*
 * Follows the advanced filter from its controller to the request it ends in. The controller loads
 * the option lists, takes toggles and selections by their Persian labels, and buildFilterQuery
 * turns them into ordered key and value pairs. The panel hands those pairs to its apply callback,
 * and the results screen sends them to the service. Loading is asynchronous, so a test waits for
 * it to end before reading options or the error state. Tests that replace the served data also
 * force a load, because a cached answer would hide the replacement.
 */
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/filter/AdvancedFilterPanel.h"
#include "features/catalogue/filter/AdvancedFilterPanelController.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "features/catalogue/search/SearchResultsScreen.h"
#include "ui/components/AnchoredDropdown.h"
#include "ui/foundation/ResponsiveScope.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

using namespace catalogue;

namespace {

using Pairs = AdvancedFilterPanelController::Pairs;
const std::string kFilterData = "/api/v2/api_filter_data.php";

// Keeps order and duplicates, so a comparison with a list also catches a key that moved or was
// sent twice.
QStringList keysOf(const Pairs& pairs) {
    QStringList keys;
    for (const auto& [k, v] : pairs) keys << k;
    return keys;
}
// Returns the first match. The marker for a missing key keeps it apart from a key with an empty
// value, which is how an unset filter looks.
QString valueOf(const Pairs& pairs, const QString& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return QStringLiteral("<absent>");
}

class FilterPanelTest : public CatalogueTest {
protected:
    // A timeout fails the test but leaves only this helper, so the caller's next lines still run.
    void ready(AdvancedFilterPanelController& c) {
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    }
};

TEST_F(FilterPanelTest, TheThirteenKeysFromAFreshPanel) {
    AdvancedFilterPanelController c(appCategories());
    // The constructor starts the load itself, so the controller is already busy here.
    EXPECT_TRUE(c.loading());
    ready(c);
    EXPECT_FALSE(c.error());
    const Pairs fresh = c.buildFilterQuery();
    // The whole list is compared, which fixes the order of the keys and rules out extra ones.
    EXPECT_EQ(keysOf(fresh),
              QStringList({"type", "genre", "min_year", "max_year", "country", "language", "age", "min_imdb", "sort",
                           "status", "director", "dub", "sub"}));
    for (const auto& [k, v] : fresh) {
        // Unset filters are still sent, with an empty value; only the sort order and the two
        // switches have a default of their own.
        if (k == "sort") {
            EXPECT_EQ(v, "newest");
        } else if (k == "dub" || k == "sub") {
            EXPECT_EQ(v, "false");
        } else {
            EXPECT_EQ(v, QString()) << k.toStdString();
        }
    }
}

TEST_F(FilterPanelTest, ChoicesBecomeQueryValuesAndResetForgetsThem) {
    AdvancedFilterPanelController c(appCategories());
    ready(c);
    const Pairs fresh = c.buildFilterQuery();
    // Anime is flipped before film, yet the query below reads "movie,anime": the types come in a
    // fixed order, not in the order of the clicks.
    c.flip(QStringLiteral("انیمه"));
    c.flip(QStringLiteral("فیلم"));
    c.flip(QStringLiteral("دوبله"));
    // The label carries words around the number; the query gets just the 6.
    c.select(QStringLiteral("امتیاز"), QStringLiteral("بالای 6"));
    // The label contains a zero-width non-joiner, written as an escape because it cannot be seen
    // in the source. Without it the string would be a different label.
    c.select(QStringLiteral("ترتیب نمایش"), QStringLiteral("محبوب\u200cترین"));
    c.select(QStringLiteral("ژانر"), QStringLiteral("درام"));
    c.select(QStringLiteral("کشور"), QStringLiteral("ژاپن"));
    c.select(QStringLiteral("از سال"), QStringLiteral("2015"));
    c.select(QStringLiteral("تا سال"), QStringLiteral("2020"));
    c.select(QStringLiteral("زبان"), QStringLiteral("ژاپنی"));
    c.select(QStringLiteral("رده سنی"), QStringLiteral("PG"));
    c.select(QStringLiteral("وضعیت پخش"), QStringLiteral("در حال پخش"));
    c.setDirector(QStringLiteral("  Shinji Kurata "));
    const Pairs q = c.buildFilterQuery();
    EXPECT_EQ(valueOf(q, "type"), "movie,anime");
    EXPECT_EQ(valueOf(q, "min_imdb"), "6");
    EXPECT_EQ(valueOf(q, "sort"), "popular");
    EXPECT_EQ(valueOf(q, "genre"), "درام");
    EXPECT_EQ(valueOf(q, "country"), "ژاپن");
    EXPECT_EQ(valueOf(q, "min_year"), "2015");
    EXPECT_EQ(valueOf(q, "max_year"), "2020");
    EXPECT_EQ(valueOf(q, "language"), "ژاپنی");
    EXPECT_EQ(valueOf(q, "age"), "PG");
    EXPECT_EQ(valueOf(q, "status"), "در حال پخش");
    EXPECT_EQ(valueOf(q, "director"), "Shinji Kurata");
    EXPECT_EQ(valueOf(q, "dub"), "true");
    EXPECT_EQ(valueOf(q, "sub"), "false");
    c.select(QStringLiteral("ترتیب نمایش"), QStringLiteral("جدیدترین"));
    EXPECT_EQ(valueOf(c.buildFilterQuery(), "sort"), "newest");
    c.flip(QStringLiteral("سریال"));
    // Series was flipped last but lands between the other two, again by the fixed order.
    EXPECT_EQ(valueOf(c.buildFilterQuery(), "type"), "movie,series,anime");
    int cleared = 0;
    // The director is typed text, so a reset has to announce it for a field showing that text to
    // empty itself. One reset must give exactly one signal.
    QObject::connect(&c, &AdvancedFilterPanelController::directorCleared, [&] { ++cleared; });
    c.reset();
    EXPECT_EQ(cleared, 1);
    // Comparing with the pairs taken before the first choice covers all keys at once, including
    // the defaults.
    EXPECT_EQ(c.buildFilterQuery(), fresh);
}

TEST_F(FilterPanelTest, WhatTheDataHoldsDecidesFormOrError) {
    struct Case {
        const char* name;
        nlohmann::json data;
        bool error;
    };
    // An answer can succeed and still be too thin for a form: statuses alone count as an error,
    // while years alone are enough.
    const std::vector<Case> cases = {
        {"only statuses", {{"statuses", {"در حال پخش"}}}, true},
        {"only years", {{"years", {"2020", "2021"}}}, false},
        {"nothing", nlohmann::json::object(), true},
    };
    for (const Case& k : cases) {
        service.overrideRoute(kFilterData, RouteOverride{200, FakeService::envelope(k.data)});
        AdvancedFilterPanelController c(appCategories());
        c.loadPanelFilterData(true);  // past the day cache
        ready(c);
        EXPECT_EQ(c.error(), k.error) << k.name;
    }
    // Only years: every other list offers "نامشخص", which sends no value.
    service.overrideRoute(kFilterData, RouteOverride{200, FakeService::envelope(cases[1].data)});
    AdvancedFilterPanelController c(appCategories());
    c.loadPanelFilterData(true);
    ready(c);
    EXPECT_EQ(c.optionsFor(QStringLiteral("ژانر")), QStringList{QStringLiteral("نامشخص")});
    // The years come exactly as served, without the placeholder entry that an empty list gets.
    EXPECT_EQ(c.optionsFor(QStringLiteral("از سال")), QStringList({"2020", "2021"}));
    // The service sent no ratings here, so these four options do not depend on the loaded data.
    EXPECT_EQ(c.optionsFor(QStringLiteral("امتیاز")).size(), 4);
    c.select(QStringLiteral("ژانر"), QStringLiteral("نامشخص"));
    EXPECT_EQ(c.selection(QStringLiteral("ژانر")), QStringLiteral("نامشخص"));  // shown as chosen
    EXPECT_EQ(valueOf(c.buildFilterQuery(), "genre"), QString());

    service.overrideRoute(kFilterData, RouteOverride{500});
    AdvancedFilterPanelController failing(appCategories());
    failing.loadPanelFilterData(true);
    ready(failing);
    EXPECT_TRUE(failing.error());
    service.clearOverrides();
    failing.loadPanelFilterData(true);  // the retry
    // The retry must go back to loading within the call itself. Otherwise the wait below could end
    // at once on the state left by the failed load.
    EXPECT_TRUE(failing.loading());
    ready(failing);
    EXPECT_FALSE(failing.error());
}

TEST_F(FilterPanelTest, ThePanelFormAppliesIntoTheResultsScreen) {
    Harness h(QSize(1280, 860));
    Pairs applied;
    int closes = 0;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("holder"));
    holder->setAttribute(Qt::WA_StyledBackground);
    // The selector names the holder, so the background colour does not spread to the panel's
    // widgets inside it.
    holder->setStyleSheet(QStringLiteral("#holder{background:#151515;}"));
    auto* panel =
        new AdvancedFilterPanel([&] { ++closes; }, [&](const Pairs& p) { applied = p; }, appCategories(), holder);
    // The holder has no layout, so the panel is placed by hand: 980 by 820 pixels, 20 from the
    // left and top.
    panel->setGeometry(20, 20, 1280 - 260 - 40, 860 - 40);
    h.nested->push(buildPageRoute(holder, AnimationType::fade));
    // The end of loading is not enough, as the fields used below must also have been built.
    ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && !panel->dropdowns().isEmpty(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    // These fields account for the 13 pairs: nine dropdowns give one each, the five toggles give
    // three because film, series and anime share "type", and the director field gives the last.
    EXPECT_EQ(panel->dropdowns().size(), 9);
    EXPECT_EQ(panel->toggles().size(), 5);

    QTest::mouseClick(panel->toggle(QStringLiteral("سریال")), Qt::LeftButton);
    EXPECT_TRUE(panel->toggle(QStringLiteral("سریال"))->isOn());
    FilterDropdownField* genre = panel->dropdown(QStringLiteral("ژانر"));
    ASSERT_NE(genre, nullptr);
    genre->dropdown()->openMenu();
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_TRUE(genre->menuOpen());
    const QRect menu = genre->dropdown()->menuGeometry();
    const QPoint fieldTop = genre->mapTo(genre->window(), QPoint(0, 0));
    // The menu opens 40 pixels below the top of its field, measured in the window's coordinates,
    // and is as wide as the field.
    EXPECT_EQ(menu.top(), fieldTop.y() + 40);
    EXPECT_EQ(menu.width(), genre->width());
    EXPECT_LE(menu.height(), 250);
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("filter-panel-dropdown-desktop"));
    genre->dropdown()->closeMenu();
    // The choice is made on the controller, not in the menu, to show that the field follows the
    // controller's state.
    panel->controller()->select(QStringLiteral("ژانر"), QStringLiteral("درام"));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_EQ(panel->dropdown(QStringLiteral("ژانر"))->selected(), QStringLiteral("درام"));
    // The leading space must be gone from the applied value.
    panel->directorField()->setText(QStringLiteral(" بهرام"));
    EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("filter-panel-desktop"));
    QTest::mouseClick(static_cast<QPushButton*>(panel->applyButton()), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 13);
    EXPECT_EQ(valueOf(applied, "type"), "series");
    EXPECT_EQ(valueOf(applied, "director"), "بهرام");
    QTest::mouseClick(static_cast<QPushButton*>(panel->closeButton()), Qt::LeftButton);
    EXPECT_EQ(closes, 1);

    // The shell opens the results with the pairs; the request carries them.
    service.clearRequests();
    PageArgs args;
    args.query = applied;
    auto* results = qobject_cast<SearchResultsScreen*>(createPage(routes::searchResults, args));
    ASSERT_NE(results, nullptr);
    h.nested->push(buildPageRoute(results, AnimationType::fade));
    ASSERT_TRUE(waitUntil([&] { return !results->controller()->loading(); }));
    const auto sent = service.requestsTo("/api/v2/api_filter.php");
    // The request log was emptied before the screen was created, so opening the results must send
    // exactly one request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("type"), "series");
    EXPECT_EQ(sent[0].queryValue("genre"), "درام");
    EXPECT_EQ(sent[0].queryValue("director"), "بهرام");
    EXPECT_EQ(sent[0].queryValue("sort"), "newest");
    // A filter is not a text search: the key must be missing altogether, not sent empty.
    EXPECT_EQ(sent[0].query.count("q"), 0u);
    EXPECT_EQ(results->controller()->title(), QStringLiteral("نتایج فیلتر پیشرفته"));
    // Checked first, because the loop below would pass on an empty list without testing anything.
    ASSERT_FALSE(results->controller()->items().isEmpty());
    for (const MediaCard& m : results->controller()->items()) EXPECT_TRUE(m.genres.contains(QStringLiteral("درام")));

    // Reset clears the form in place; nothing is sent.
    applied.clear();
    // The applied pairs were emptied just before, so a reset that also called the apply callback
    // would show up here.
    QTest::mouseClick(static_cast<QPushButton*>(panel->resetButton()), Qt::LeftButton);
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_FALSE(panel->controller()->toggle(QStringLiteral("سریال")));
    EXPECT_TRUE(panel->directorField()->text().isEmpty());
}

TEST_F(FilterPanelTest, TheTogglesChangeTheirLookOverTwoHundredMilliseconds) {
    EXPECT_EQ(ListingTimings{}.filterToggleMs, 200);
    FilterToggle t(QStringLiteral("دوبله"), false, [] {});
    t.setOn(true);
    // Read before any event is processed, so the animation cannot have finished unless the look
    // jumped straight to its end.
    EXPECT_LT(t.lookValue(), 1.0);  // not at once
    auto* anim = t.findChild<QVariantAnimation*>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->duration(), 200);
    // Comparing exactly is fine here, since the animation finishes on its end value and not near
    // it.
    EXPECT_TRUE(waitUntil([&] { return t.lookValue() == 1.0; }, 10000));
}

TEST_F(FilterPanelTest, ThePanelShowsTheErrorWithARetry) {
    // The request itself succeeds; the error comes from data that holds only statuses, too little
    // for a form.
    service.overrideRoute(kFilterData, RouteOverride{200, FakeService::envelope({{"statuses", {"x"}}})});
    QWidget window;
    window.resize(900, 700);
    auto* panel = new AdvancedFilterPanel([] {}, [](const Pairs&) {}, appCategories(), &window);
    // The load begun by the constructor may be answered from the cache, so this one is forced to
    // meet the override.
    panel->controller()->loadPanelFilterData(true);
    panel->setGeometry(0, 0, 900, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return panel->showsError(); }));
    ASSERT_NE(panel->retryButton(), nullptr);
    service.clearOverrides();
    QTest::mouseClick(static_cast<QPushButton*>(panel->retryButton()), Qt::LeftButton);
    // Checked straight after the click, with no waiting: the panel must swap the error for the
    // spinner at once, before the new answer arrives.
    EXPECT_TRUE(panel->showsSpinner());
    EXPECT_TRUE(waitUntil([&] { return !panel->dropdowns().isEmpty(); }));
}

}  // namespace
