#include "ui/components/PlaceholderPages.h"

#include "ui/components/PlaceholderScreen.h"
#include "ui/navigation/PageDescriptor.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ShellSurfaces.h"

namespace {
// Stores the descriptor function rather than its result, so each opening makes a fresh descriptor.
// The function and the height are captured by value because the builder outlives this call.
void fixedPlaceholder(const QString& route, PageDescriptor (*descriptor)(), int contentHeight = 1600) {
    registerPage(route, [descriptor, contentHeight](const PageArgs&) -> QWidget* {
        return makePlaceholderScreen(descriptor(), contentHeight);
    });
}

// Any type other than "series", an empty one included, gets the film title.
QString rankedTitle(const QString& type) {
    return type == QStringLiteral("series") ? QStringLiteral("250 سریال برتر") : QStringLiteral("250 فیلم برتر");
}

// Reads an optional text member of the page data. Data that is not an object, an absent key and a
// value that is not a string all give an empty string; the type is checked first because
// get<std::string>() throws on any other type.
QString memberString(const nlohmann::json& data, const char* key) {
    if (!data.is_object()) return {};
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
}  // namespace

void registerPlaceholderPages() {
    // The shell's own stand-ins for the live search and the filter form.
    registerLiveSearchSurface({});
    registerFilterPanel({});
    fixedPlaceholder(routes::downloads, pages::downloads);
    // Home asks for a taller page than the default 1600, which gives it a longer scroll.
    fixedPlaceholder(routes::home, pages::home, 2400);
    fixedPlaceholder(routes::category, pages::category);
    fixedPlaceholder(routes::profile, pages::profile);
    fixedPlaceholder(routes::editInformation, pages::editInformation);
    fixedPlaceholder(routes::downloadSettings, pages::downloadSettings);
    fixedPlaceholder(routes::notificationSettings, pages::notificationSettings);
    fixedPlaceholder(routes::playerSettings, pages::playerSettings);
    fixedPlaceholder(routes::subscription, pages::subscription);
    fixedPlaceholder(routes::watchlist, pages::watchlist);
    fixedPlaceholder(routes::playlists, pages::playlists);
    fixedPlaceholder(routes::followingList, pages::followingList);
    fixedPlaceholder(routes::myRequests, pages::myRequests);
    fixedPlaceholder(routes::myComments, pages::myComments);
    fixedPlaceholder(routes::allTickets, pages::allTickets);
    fixedPlaceholder(routes::news, pages::news);
    fixedPlaceholder(routes::boxOffice, pages::boxOffice);
    fixedPlaceholder(routes::aiChat, pages::aiChat);
    fixedPlaceholder(routes::faq, pages::faq);
    fixedPlaceholder(routes::rules, pages::rules);
    fixedPlaceholder(routes::aboutUs, pages::aboutUs);
    fixedPlaceholder(routes::actors, pages::actors);
    fixedPlaceholder(routes::directors, pages::directors);
    registerPage(routes::login, [](const PageArgs&) -> QWidget* { return new PlaceholderLoginScreen; });
    // The text argument serves twice: it goes into the descriptor and picks the title, so "series"
    // opens the page titled for the top 250 series.
    registerPage(routes::ranked, [](const PageArgs& a) -> QWidget* {
        return makePlaceholderScreen(pages::ranked(a.text, rankedTitle(a.text)));
    });
    registerPage(routes::searchResults,
                 [](const PageArgs& a) -> QWidget* { return makePlaceholderScreen(pages::searchResults(a.text)); });
    // The type, genre and title all come from the JSON data; a missing one reaches the descriptor
    // as an empty string and the page still opens.
    registerPage(routes::genreListing, [](const PageArgs& a) -> QWidget* {
        return makePlaceholderScreen(pages::categoryResult(memberString(a.data, "type"), memberString(a.data, "genre"),
                                                           memberString(a.data, "title")));
    });
    // The text argument selects the list, while its title travels in the data.
    registerPage(routes::filteredListing, [](const PageArgs& a) -> QWidget* {
        return makePlaceholderScreen(pages::mediaList(a.text, memberString(a.data, "title")));
    });
    registerPage(routes::newsDetail, [](const PageArgs& a) -> QWidget* {
        // toLongLong gives 0 for an id that is not a number, so such a page opens with id 0.
        return makePlaceholderScreen(pages::newsDetail(a.id.toLongLong(), a.text));
    });
    // Both titles are optional and read separately, so data holding just one of them still fills
    // that one in.
    registerPage(routes::titleDetail, [](const PageArgs& a) -> QWidget* {
        return makePlaceholderScreen(
            pages::titleDetail(a.id.toLongLong(), memberString(a.data, "title"), memberString(a.data, "title_en")));
    });
}
