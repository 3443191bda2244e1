/*
 * Ties each catalogue route to a function that builds its screen from the page arguments. Nothing
 * is built at registration: when a route opens, its function reads the arguments, fetches the
 * services it needs from AppServices, makes a controller where the screen wants one, and joins the
 * two with screenOver(). The helpers at the top turn loose arguments (a JSON object, an id, a
 * text) into titles, people and news items. The live search and the filter panel are registered
 * apart from the routes, as they are not pages.
 */
#include "features/catalogue/registration/CataloguePages.h"

#include "core/AppServices.h"
#include "core/TextUtils.h"
#include "features/catalogue/artists/ActorsScreen.h"
#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistScreen.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/artists/DirectorsScreen.h"
#include "features/catalogue/categories/GenresScreen.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/filter/AdvancedFilterPanel.h"
#include "features/catalogue/filter/ShowAdvancedFilterSheet.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/catalogue/listing/FilteredListingController.h"
#include "features/catalogue/listing/FilteredListingScreen.h"
#include "features/catalogue/listing/GenreListingController.h"
#include "features/catalogue/listing/GenreListingScreen.h"
#include "features/catalogue/mycomments/MyCommentsController.h"
#include "features/catalogue/mycomments/MyCommentsScreen.h"
#include "features/catalogue/news/NewsDetailController.h"
#include "features/catalogue/news/NewsItem.h"
#include "features/catalogue/news/NewsListController.h"
#include "features/catalogue/news/NewsRatings.h"
#include "features/catalogue/news/NewsScreens.h"
#include "features/catalogue/news/NewsService.h"
#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeScreen.h"
#include "features/catalogue/ranking/Top250Controller.h"
#include "features/catalogue/ranking/Top250Screen.h"
#include "features/catalogue/search/LiveSearchController.h"
#include "features/catalogue/search/LiveSearchPanel.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "features/catalogue/search/SearchResultsScreen.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ShellSurfaces.h"

#include <nlohmann/json.hpp>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace catalogue {

namespace {
// The id as a number. It starts at 0, which the helpers below take to mean that no id is known.
qint64 idOf(const PageArgs& args) {
    qint64 id = 0;
    parseDecimalInt(args.id, &id);
    return id;
}

// A title handed over as a card or a title object; only an id when neither.
ContentRef titleFromArgs(const PageArgs& args) {
    // An empty object counts as no data, so the id and text are used instead.
    if (args.data.is_object() && !args.data.empty()) return contentRefFromJson(args.data);
    // Builds the smallest title object: id "42" with text "Dune" gives {"id": 42, "title":
    // "Dune"}, and without a text the title key is left out.
    nlohmann::json raw{{"id", idOf(args)}};
    if (!args.text.isEmpty()) raw["title"] = args.text.toStdString();
    return ContentRef(raw);
}

// The data object comes first, and the id and the name are then filled in separately from the
// plain arguments. Data with a name but no id, for example, keeps its name and takes the id from
// args.id.
PersonRef personFromArgs(const PageArgs& args) {
    PersonRef p = args.data.is_object() ? personRefFromJson(args.data) : PersonRef{};
    if (p.id == 0) p.id = idOf(args);
    if (p.name.isEmpty()) p.name = args.text;
    return p;
}

// A screen shown over the controller built here, which lives as long as the screen.
template <typename Screen, typename Controller, typename... Args>
Screen* screenOver(Controller* controller, Args&&... args) {
    // The controller goes in after the other arguments, so a Screen used here must take it in that
    // place.
    Screen* screen = createTrackedScreen<Screen>(std::forward<Args>(args)..., controller);
    // As a child object it is deleted by the screen's base classes, after the screen's own
    // destructor has run, so that destructor can still use it.
    controller->setParent(screen);
    return screen;
}

// This and the three below look the service up at each call, so it has to be set by the time a
// page opens, not when the page is registered.
MediaService* media() { return &*AppServices::instance().mediaService; }
AccountStatusService* account() { return &*AppServices::instance().accountStatusService; }
ArtistsRepository* artists() { return &*AppServices::instance().artistsRepository; }
NewsService* news() { return &*AppServices::instance().newsService; }

// Fills the gaps as personFromArgs() does: what the data holds wins, and a missing id or title
// comes from the plain arguments.
NewsItem newsFromArgs(const PageArgs& args) {
    NewsItem n = args.data.is_object() ? NewsItem::fromJson(args.data) : NewsItem{};
    if (n.id == 0) n.id = idOf(args);
    if (n.title.isEmpty()) n.title = args.text;
    return n;
}
}  // namespace

namespace {
// Stands in for the player until it is registered: shows and keeps what it was opened with.
QWidget* playerStandIn(const PageArgs& args) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("player-stand-in"));
    // The whole data as JSON text, so it can be read back from the widget.
    page->setProperty("playerArguments", QString::fromStdString(args.data.dump()));
    // Without this the palette's window colour would not be painted on a plain child widget.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme::color(theme::kShade));
    page->setPalette(pal);
    auto* col = new QVBoxLayout(page);
    col->addStretch(1);
    // Data that is no object gives an empty title, and the second label is then blank.
    const QString title = args.data.is_object() ? jsonText(jsonMember(args.data, "title")) : QString();
    for (const QString& line : {QStringLiteral("پخش کننده"), title}) {
        auto* label = new QLabel(line, page);
        // Shows a title with markup characters as written instead of rendering it.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(theme::styleSheet(u"color:@onSurface;font-size:20px;"));
        col->addWidget(label);
    }
    auto* back = new QPushButton(QStringLiteral("بازگشت"), page);
    // With the page as context, the connection ends when the page is deleted.
    QObject::connect(back, &QPushButton::clicked, page,
                     [] { AppServices::instance().navigationService->popPage(true); });
    col->addWidget(back, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return page;
}
}  // namespace

void registerCataloguePages() {
    // Passes a function, not the repository itself, so the lookup waits until the genres are
    // wanted.
    provideFilterSheetGenres([] { return &*AppServices::instance().categoryDataRepository; });
    if (!hasPage(routes::player)) registerPage(routes::player, playerStandIn);
    // Made without screenOver(): the screen gets its services in one bundle and no controller from
    // here.
    registerPage(routes::titleDetail, [](const PageArgs& a) -> QWidget* {
        AppServices& s = AppServices::instance();
        return createTrackedScreen<TitleDetailScreen>(
            titleFromArgs(a), TitlePageServices{media(), account(), &*s.watchlistRepository, &*s.watchProgressService});
    });
    registerPage(routes::news,
                 [](const PageArgs&) -> QWidget* { return screenOver<NewsScreen>(new NewsListController(news())); });
    registerPage(routes::newsDetail, [](const PageArgs& a) -> QWidget* {
        // The counts and the own rate as last learned, not as the list that opened it held them.
        const NewsItem item = news()->ratings()->latest(newsFromArgs(a));
        // Controller and screen start from the same refreshed item.
        return screenOver<NewsDetailScreen>(new NewsDetailController(item, news(), media(), account()), item);
    });
    registerPage(routes::actors, [](const PageArgs&) -> QWidget* {
        // Actors and directors share one controller class; the word passed here tells them apart.
        return screenOver<ActorsScreen>(new ArtistsListController(QStringLiteral("actor"), artists()));
    });
    registerPage(routes::directors, [](const PageArgs&) -> QWidget* {
        return screenOver<DirectorsScreen>(new ArtistsListController(QStringLiteral("director"), artists()));
    });
    registerPage(routes::artist, [](const PageArgs& a) -> QWidget* {
        // Read once, so the controller and the screen get the same person.
        const PersonRef person = personFromArgs(a);
        return screenOver<ArtistScreen>(new ArtistController(person, artists(), account()), person);
    });
    registerPage(routes::boxOffice, [](const PageArgs&) -> QWidget* {
        return screenOver<BoxOfficeScreen>(new BoxOfficeController(media()));
    });
    registerPage(routes::ranked, [](const PageArgs& a) -> QWidget* {
        // Only the exact text "series" picks series; any other text, an empty one included, opens
        // the movie list.
        const bool series = a.text == QLatin1String("series");
        const MediaType type = series ? MediaType::series : MediaType::movie;
        // The type goes to both: the controller loads by it, and the screen uses it for its object
        // name and page descriptor.
        return screenOver<Top250Screen>(new Top250Controller(type, media()), type,
                                        series ? QStringLiteral("250 سریال برتر") : QStringLiteral("250 فیلم برتر"),
                                        QStringLiteral("عنوانی در لیست 250 برتر یافت نشد."));
    });
    registerPage(routes::genreListing, [](const PageArgs& a) -> QWidget* {
        // Captures the arguments by reference, which is fine as it is used only within this call.
        // When the data is no object, each field is an empty string.
        const auto field = [&a](const char* key) {
            return a.data.is_object() ? jsonText(jsonMember(a.data, key)) : QString();
        };
        return screenOver<GenreListingScreen>(new GenreListingController(field("type"), field("genre"), media()),
                                              field("title"), field("type"), field("genre"));
    });
    registerPage(routes::filteredListing, [](const PageArgs& a) -> QWidget* {
        // A wire name that isn't known falls back to movies.
        const MediaType type = mediaTypeFromWireName(a.text).value_or(MediaType::movie);
        // The type's standard texts, each replaced on its own below. Data with only a title
        // changes the title and keeps the standard empty text.
        auto [title, emptyText] = FilteredListingScreen::textsFor(type);
        if (a.data.is_object()) {
            if (const QString t = jsonText(jsonMember(a.data, "title")); !t.isEmpty()) title = t;
            if (const QString e = jsonText(jsonMember(a.data, "empty_text")); !e.isEmpty()) emptyText = e;
        }
        return screenOver<FilteredListingScreen>(new FilteredListingController(type, media()), type, title, emptyText);
    });
    // No filter pairs: a plain text search.
    registerPage(routes::searchResults, [](const PageArgs& a) -> QWidget* {
        // Stays without a value when there are no pairs, which is not the same as a filter with
        // nothing set.
        std::optional<SearchFilter> filter;
        if (!a.query.isEmpty()) filter = searchFilterFromPairs(a.query);
        return screenOver<SearchResultsScreen>(new SearchResultsController(a.text, filter, media()), a.text, filter);
    });
    registerLiveSearchSurface(
        []() -> LiveSearchSurface* { return new LiveSearchPanel(new LiveSearchController(media())); });
    // The caller's two callbacks are moved into the panel, which is made anew for each call.
    registerFilterPanel(
        [](std::function<void()> onClose, std::function<void(const FilterQueryPairs&)> onApply) -> QWidget* {
            return new AdvancedFilterPanel(std::move(onClose), std::move(onApply),
                                           &*AppServices::instance().categoryDataRepository);
        });
    registerPage(routes::myComments, [](const PageArgs&) -> QWidget* {
        return screenOver<MyCommentsScreen>(
            new MyCommentsController(&*AppServices::instance().profileService, account()));
    });
    // Home and category screens take their service or repository directly, so they need no
    // screenOver().
    registerPage(routes::home, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<HomeScreen>(&*AppServices::instance().homeService);
    });
    registerPage(routes::category, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<GenresScreen>(&*AppServices::instance().categoryDataRepository);
    });
}

}  // namespace catalogue
