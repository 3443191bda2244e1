#include "pages/FocusWalk.h"
#include "pages/PageChecker.h"

#include "FakeService.h"
#include "features/lists/playlists/UserPlaylist.h"
#include "features/player/builtin/PlayerArgs.h"
#include "pages/LayerGeometryCheck.h"
#include "shell/DesktopTopBar.h"
#include "shell/MainShell.h"
#include "shell/RootTabShell.h"
#include "support/WholeClientFixture.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <set>
#include <stdexcept>

namespace {

using json = nlohmann::json;
using Kind = PageFault::Kind;

// An item of the local service's sample data as the service sends it.
json sampleItem(FakeService& service, const std::string& name, size_t index) {
    std::string text = service.data(name).value("items", json::array()).at(index).dump();
    for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at))
        text.replace(at, 6, service.baseUrl());
    return json::parse(text);
}

json sampleTitle(FakeService& service, qint64 id) {
    const json& items = service.data("catalogue/titles").value("items", json::array());
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].value("id", qint64(0)) == id) return sampleItem(service, "catalogue/titles", i);
    return json::object();
}

// How the client reaches a route: a root tab, a page pushed with its arguments
// (read from the sample data), or a view another page places (checked there).
struct PageEntry {
    QString name;  // the route, with a suffix where a route is opened twice
    QString route;
    int rootTab = 0;
    std::function<PageArgs(FakeService&)> args;
    QString placedBy;  // the route of the page that shows this view
    bool overShell = false;  // pushed on the root navigator, over the whole shell
    bool drawsThroughOpenGl = false;  // needs a display: checked under Xvfb (OnScreen.PlayerPageCheck)
};

PageArgs noArgs(FakeService&) { return {}; }

const std::vector<PageEntry>& pageEntries() {
    static const std::vector<PageEntry> entries = [] {
        std::vector<PageEntry> e;
        auto tab = [&](const QString& route, int index) { e.push_back({route, route, index, noArgs, {}}); };
        auto page = [&](const QString& name, const QString& route, std::function<PageArgs(FakeService&)> args) {
            e.push_back({name, route, 0, std::move(args), {}});
        };
        auto plain = [&](const QString& route) { page(route, route, noArgs); };
        auto placed = [&](const QString& route, const QString& host) { e.push_back({route, route, 0, noArgs, host}); };
        tab(routes::downloads, 1);
        tab(routes::home, 2);
        tab(routes::category, 3);
        tab(routes::profile, 4);
        for (const QString& r :
             {routes::editInformation, routes::downloadSettings, routes::notificationSettings, routes::playerSettings,
              routes::subscription, routes::watchlist, routes::playlists, routes::followingList, routes::myRequests,
              routes::myComments, routes::allTickets, routes::news, routes::boxOffice, routes::aiChat, routes::faq,
              routes::rules, routes::aboutUs, routes::actors, routes::directors})
            plain(r);
        // The login screen is only ever opened over the whole shell.
        plain(routes::login);
        e.back().overShell = true;
        page(routes::ranked + "_movie", routes::ranked, [](FakeService&) { return PageArgs{{}, "movie", {}, {}}; });
        page(routes::ranked + "_series", routes::ranked, [](FakeService&) { return PageArgs{{}, "series", {}, {}}; });
        page(routes::searchResults, routes::searchResults, [](FakeService&) { return PageArgs{{}, "a", {}, {}}; });
        // The title whose header once laid its buttons over the poster.
        page(routes::titleDetail, routes::titleDetail, [](FakeService& s) {
            const json card = sampleTitle(s, 2002);
            return PageArgs{"2002", QString::fromStdString(card.value("title", "")), {}, card};
        });
        // A series: its season chips rebuild the episodes under them when clicked, and its strip of
        // the title's lists arrives after the page's first layout.
        page(routes::titleDetail + "_series", routes::titleDetail, [](FakeService& s) {
            const json card = sampleTitle(s, 2001);
            return PageArgs{"2001", QString::fromStdString(card.value("title", "")), {}, card};
        });
        page(routes::genreListing, routes::genreListing, [](FakeService&) {
            return PageArgs{{}, {}, {}, json{{"title", "انیمه های ورزشی"}, {"type", "anime"}, {"genre", "ورزشی"}}};
        });
        page(routes::filteredListing, routes::filteredListing, [](FakeService&) {
            return PageArgs{
                {}, "movie", {}, json{{"title", "فیلم‌های تازه"}, {"empty_text", "فیلمی پیدا نشد"}}};
        });
        page(routes::newsDetail, routes::newsDetail, [](FakeService& s) {
            const json item = sampleItem(s, "news", 0);
            return PageArgs{
                QString::number(item.value("id", 0)), QString::fromStdString(item.value("title", "")), {}, item};
        });
        page(routes::artist, routes::artist, [](FakeService& s) {
            const json person = sampleItem(s, "catalogue/people", 0);
            return PageArgs{
                QString::number(person.value("id", 0)), QString::fromStdString(person.value("name", "")), {}, person};
        });
        // The sample account's first playlist, with its titles' cards as its list hands them over.
        page(routes::playlistDetail, routes::playlistDetail, [](FakeService& s) {
            const json own = s.data("lists/playlists")["own"]["tok-sara-vip"][0];
            json cards = json::array();
            for (const json& id : own["items"]) cards.push_back(sampleTitle(s, id.get<qint64>()));
            return PageArgs{
                QString::number(own.value("id", 0)), QString::fromStdString(own.value("name", "")), {}, cards};
        });
        page(routes::playlistSearch, routes::playlistSearch, [](FakeService&) { return PageArgs{"31", {}, {}, {}}; });
        page(routes::publicPlaylist, routes::publicPlaylist, [](FakeService&) {
            return PageArgs{"50", "۲۵ عنوان که باید دید", {}, {}};
        });
        page(routes::player, routes::player, [](FakeService& s) {
            player::PlayerArgs a;
            a.url = QString::fromStdString(s.url("/media/video/sample.mkv"));
            a.title = QStringLiteral("آخرین بندر");
            a.contentId = 1001;
            return PageArgs{{}, {}, {}, a.toJson()};
        });
        e.back().overShell = true;
        e.back().drawsThroughOpenGl = true;
        placed(routes::downloadLinksTab, routes::titleDetail);
        placed(routes::watchOnlineTab, routes::titleDetail);
        placed(routes::titleLists, routes::titleDetail);
        placed(routes::continueWatching, routes::home);
        placed(routes::notificationBell, QStringLiteral("the top bar"));
        return e;
    }();
    return entries;
}

// The faults a page may show for now, each with why. `route` "*" is every page,
// `layout` empty every layout; `widget` is a part of the widget's path.
struct KnownFault {
    const char* route;
    const char* layout;
    Kind kind;
    const char* widget;
    const char* reason;
};

const std::vector<KnownFault>& knownFaults() {
    static const std::vector<KnownFault> known = {
        {"player", "", Kind::badTabStop, "",
         "the page is checked while the media still opens: the waiting layer has no control (Escape leaves), and the "
         "controls Tab walks once it plays are tested on the player's own page"},
    };
    return known;
}

const KnownFault* knownFaultFor(const QString& route, const QString& layout, const PageFault& f) {
    for (const KnownFault& k : knownFaults()) {
        if (QLatin1String(k.route) != QLatin1String("*") && route != QLatin1String(k.route)) continue;
        if (*k.layout && layout != QLatin1String(k.layout)) continue;
        if (k.kind == f.kind && f.widget.contains(QLatin1String(k.widget))) return &k;
    }
    return nullptr;
}

// The responsive scope's three layouts.
struct Layout {
    const char* name;
    QSize size;
    bool desktop;
};
const Layout kLayouts[] = {
    {"desktop", {1400, 900}, true}, {"tablet", {800, 900}, false}, {"mobile", {420, 900}, false}};

struct PageCase {
    size_t entry;
    bool loggedIn;
};

std::vector<PageCase> pageCases() {
    std::vector<PageCase> cases;
    for (size_t i = 0; i < pageEntries().size(); ++i)
        if (pageEntries()[i].placedBy.isEmpty())
            for (bool in : {true, false}) cases.push_back({i, in});
    return cases;
}

// An animation that ends (a fade, a slide, the top bar's back area) still runs
// in the window; endless ones (a spinning ring) never end and do not count.
bool animating(QWidget* window) {
    for (ShellAnimationController* a : window->findChildren<ShellAnimationController*>())
        if (a->isAnimating()) return true;
    for (QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running && a->loopCount() > 0) return true;
    return false;
}

// Requests the client still waits for: its API client's and the image loader's.
int unansweredRequests() {
    int n = 0;
    QList<QNetworkReply*> replies =
        AppServices::instance().httpClient->networkAccessManager()->findChildren<QNetworkReply*>();
    replies += NetworkImageLoader::shared().findChildren<QNetworkReply*>();
    for (QNetworkReply* r : replies)
        if (r->isRunning()) ++n;
    return n;
}

class PageCheckTest : public WholeClientTest {
protected:
    void openLoggedIn(bool loggedIn) {
        openClient(0.05, loggedIn ? sample::kVipToken : QString());
        ASSERT_TRUE(waitUntil([&] { return (shell_ = findShown<shell::MainShell>()) != nullptr; }, 10000));
    }

    void useLayout(const Layout& layout) {
        window->resize(layout.size);
        ASSERT_TRUE(
            waitUntil([&] { return shell()->isDesktopLayout() == layout.desktop && shell()->size() == layout.size; }));
        settle(shell());
    }

    // Saves the window's picture, checks the page and the top bar over it, and
    // prints every fault; answers those the table does not know (noting the known ones in `seen`).
    QStringList checkShown(const QString& name, const char* layout, const QString& state, QWidget* page,
                           std::set<const KnownFault*>& seen) {
        const QString picture = QStringLiteral("page-%1-%2-%3.png").arg(name, QLatin1String(layout), state);
        window->grab().save(testPicturePath(picture));
        shell::DesktopTopBar* bar = shell()->topBar();
        const QRect barRect = bar && bar->isVisible() ? windowRect(bar) : QRect();
        QList<PageFault> faults = checkPage(PageView{window.get(), page, barRect});
        // The top bar changes with the page (its back button): its own controls are checked with each page.
        if (!barRect.isEmpty()) faults += checkPage(PageView{window.get(), bar, QRect()});
        return report(name, layout, state, picture, faults, seen);
    }

    // The page's own layers, each opened and checked inside the window, and the
    // page scrolled through under the shell's floating controls.
    QStringList checkLayers(const QString& name, const char* layout, const QString& state, QWidget* page,
                            std::set<const KnownFault*>& seen) {
        const QString prefix = QStringLiteral("layer-%1-%2-%3").arg(name, QLatin1String(layout), state);
        const LayerPassRun run{window.get(), shell(), [&] { return settle(page); }, prefix};
        QList<PageFault> faults = openEachLayer(run, page);
        faults += scrollThroughPage(run, page);
        return report(name, layout, state, prefix + QStringLiteral("-*.png"), faults, seen);
    }

    QStringList report(const QString& name, const char* layout, const QString& state, const QString& picture,
                       const QList<PageFault>& faults, std::set<const KnownFault*>& seen) {
        QStringList lines, unexpected;
        for (const PageFault& f : faults) {
            const KnownFault* known = knownFaultFor(name, QLatin1String(layout), f);
            const QString line = QStringLiteral("[%1] %2").arg(kindName(f.kind), f.detail);
            if (known) {
                seen.insert(known);
                lines.append(QStringLiteral("  known: ") + line + QStringLiteral(" -- ") +
                             QString::fromUtf8(known->reason));
            } else {
                unexpected.append(QStringLiteral("%1 %2: %3").arg(QLatin1String(layout), state, line));
                lines.append(QStringLiteral("  FAULT: ") + line);
            }
        }
        std::printf("%s (%s, logged %s): %lld faults, picture %s\n%s\n", qPrintable(name), layout, qPrintable(state),
                    static_cast<long long>(faults.size()), qPrintable(picture),
                    qPrintable(lines.join(QLatin1Char('\n'))));
        return unexpected;
    }

    shell::MainShell* shell() const { return shell_; }

    // The keyboard's and the mouse's walks over the shown page, and over it with a layer open.
    QStringList walkShown(const PageEntry& entry, const char* layout, const QString& state, QWidget* page,
                          std::set<const KnownFault*>& seen) {
        const QList<PageFault> faults = walkShownPage(window.get(), page, entry.overShell ? nullptr : shell(),
                                                      [this](QWidget* w) { return settle(w); });
        return report(entry.name, layout, state, QStringLiteral("(the walks)"), faults, seen);
    }

    // The page has loaded: no transition runs and every request it made was
    // answered and handed on (pictures decoded) through a few turns of the loop.
    bool settle(QWidget* page) {
        int quietTurns = 0;
        return waitUntil(
            [&] {
                shell::MainShell* s = shell();
                Navigator* root = AppServices::instance().navigationService->rootNavigatorState();
                const bool moving = !s || s->nestedNavigator()->isTransitioning() ||
                    (root && root->isTransitioning()) ||
                    (s->rootTabShell() && s->rootTabShell()->leavingTab().has_value());
                const bool busy = moving || animating(window.get()) || unansweredRequests() > 0 ||
                    QThreadPool::globalInstance()->activeThreadCount() > 0;
                quietTurns = busy ? 0 : quietTurns + 1;
                return page && page->isVisible() && quietTurns >= 5;
            },
            20000);
    }

    QWidget* open(const PageEntry& entry) {
        NavigationService& navigation = *AppServices::instance().navigationService;
        if (entry.rootTab) {
            navigation.switchRootTab(entry.rootTab);
            shell::RootTabShell* tabs = nullptr;
            EXPECT_TRUE(waitUntil(
                [&] {
                    tabs = shell() ? shell()->rootTabShell() : nullptr;
                    return tabs && tabs->displayedTab() == entry.rootTab && tabs->page(entry.rootTab);
                },
                10000));
            return tabs ? tabs->page(entry.rootTab) : nullptr;
        }
        QWidget* page = createPage(entry.route, entry.args(service));
        if (page) navigation.pushPage(page, NavigationService::PushOptions{entry.overShell, std::nullopt});
        return page;
    }

    void close(const PageEntry& entry, QWidget* page) {
        if (entry.rootTab || !page) return;
        QPointer<QWidget> gone(page);
        AppServices::instance().navigationService->popPage(entry.overShell);
        EXPECT_TRUE(waitUntil([&] { return gone.isNull() || !gone->isVisible(); }, 10000));
        settle(shell());
    }

    QPointer<shell::MainShell> shell_;
};

class EveryPageTest : public PageCheckTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(EveryPageTest, ShowsNoBrokenWidgets) {
    const PageEntry& entry = pageEntries()[GetParam().entry];
    if (entry.drawsThroughOpenGl && QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "draws through OpenGL: needs a display (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    const QString state = GetParam().loggedIn ? QStringLiteral("in") : QStringLiteral("out");
    openLoggedIn(GetParam().loggedIn);
    QStringList unexpected;
    std::set<const KnownFault*> seen;
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        useLayout(layout);
        QPointer<QWidget> page = open(entry);
        ASSERT_TRUE(page) << entry.route.toStdString();
        ASSERT_TRUE(settle(page)) << "the page did not settle";
        unexpected += checkShown(entry.name, layout.name, state, page, seen);
        unexpected += checkLayers(entry.name, layout.name, state, page, seen);
        unexpected += walkShown(entry, layout.name, state, page, seen);
        close(entry, page);
    }
    // A known fault of this page that none of its layouts showed was mended: its line goes.
    for (const KnownFault& k : knownFaults())
        if (entry.name == QLatin1String(k.route) && !seen.count(&k))
            std::printf("no longer seen, remove it from the table: %s %s %s\n", k.route, qPrintable(kindName(k.kind)),
                        k.widget);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryPageTest, ::testing::ValuesIn(pageCases()),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return pageEntries()[info.param.entry].name.toStdString() +
                                 (info.param.loggedIn ? "_logged_in" : "_logged_out");
                         });

const PageEntry& entryNamed(const QString& name) {
    for (const PageEntry& e : pageEntries())
        if (e.name == name) return e;
    throw std::logic_error("no page entry " + name.toStdString());
}

// A busy button shows its ring while its answer is out: the local service
// holds the discount check until the picture is taken and the page checked.
TEST_F(PageCheckTest, TheDiscountButtonWhileItsCheckIsOut) {
    openLoggedIn(true);
    useLayout(kLayouts[0]);
    QPointer<QWidget> page = open(entryNamed(routes::subscription));
    ASSERT_TRUE(page && settle(page));
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("discount-field"));
    auto* apply = page->findChild<QAbstractButton*>(QStringLiteral("apply-discount"));
    ASSERT_TRUE(field && apply);
    std::shared_ptr<RouteHold> hold = service.holdRoute("/api/v2/api_check_discount.php");
    QTest::keyClicks(field, QStringLiteral("OFF20"));
    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    PageLoadingIndicator* ring = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ring = apply->findChild<PageLoadingIndicator*>();
        return hold->held() && ring && ring->isVisible();
    })) << "the button shows no ring while its check is out";
    std::set<const KnownFault*> seen;
    const QStringList unexpected =
        checkShown(QStringLiteral("subscription_busy"), "desktop", QStringLiteral("in"), page, seen);
    hold->release();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
}

// A page registered without an entry above would never be checked.
TEST(EveryPageTable, NamesEveryRegisteredRoute) {
    QStringList missing;
    for (const QString& route : registeredRoutes()) {
        const bool listed = std::any_of(pageEntries().begin(), pageEntries().end(),
                                        [&](const PageEntry& e) { return e.route == route; });
        if (!listed) missing.append(route);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
