/*
 * Joins the two server listing screens to their controllers. A screen takes a controller from its
 * caller or makes its own in initScreen(), then redraws on each change signal. serverListingView()
 * copies the controller's state into a view and wires the user's actions back to it, while each
 * screen adds its own retry.
 */
#include "features/catalogue/listing/ListingScreens.h"

#include "features/catalogue/filter/AdvancedFilterSheet.h"
#include "features/catalogue/listing/ListingControllers.h"
#include "features/catalogue/listing/ListingPage.h"
#include "ui/components/SortSheet.h"
#include "ui/foundation/ResponsiveScope.h"

#include <QPointer>

namespace {
// The view of a server listing; every callback reaches the controller only while it lives.
ListingPageView serverListingView(ServerListingController* c, QString title, QString emptyText, bool showGenres) {
    // The callbacks end up in page widgets and sheets that may outlive the controller; the guarded
    // pointer turns null then, and they do nothing.
    QPointer<ServerListingController> ctl(c);
    ListingPageView v;
    v.title = std::move(title);
    v.emptyText = std::move(emptyText);
    // Counts the whole fetched list; the page's slice is taken separately below.
    v.count = int(c->items().size());
    v.error = c->error();
    v.pageItems = c->pageItems();
    v.page = c->page();
    v.totalPages = c->totalPages();
    // The controller is checked twice: when the sheet opens, to read the current choice, and again
    // when the user applies a new one, since it may have been destroyed in between.
    v.onFilter = [ctl, showGenres] {
        if (!ctl) return;
        showAdvancedFilterSheet(
            ctl->genre(), ctl->minImdb(),
            [ctl](const QString& genre, int minimum) {
                if (ctl) ctl->setFilter(genre, minimum);
            },
            showGenres);
    };
    v.onSort = [ctl] {
        if (!ctl) return;
        // The sheet opens on the current label, and a picked label starts a new load through
        // setSort().
        showSortSheet(ctl->sort(), [ctl](const QString& label) {
            if (ctl) ctl->setSort(label);
        });
    };
    v.onPage = [ctl](int n) {
        if (ctl) ctl->setPage(n);
    };
    v.onPrevious = [ctl] {
        if (ctl) ctl->previousPage();
    };
    v.onNext = [ctl] {
        if (ctl) ctl->nextPage();
    };
    return v;
}
}  // namespace

// --- GenreListingScreen

GenreListingScreen::GenreListingScreen(QString title, QString typeKey, QString genre,
                                       GenreListingController* controller, QWidget* parent)
    : CataloguePage(parent), title_(std::move(title)), typeKey_(std::move(typeKey)), genre_(std::move(genre)),
      controller_(controller), own_(!controller) {
    setObjectName(QStringLiteral("genre-listing"));
}

GenreListingScreen::~GenreListingScreen() {
    // A controller passed in belongs to the caller and is left alone. If initScreen() never ran,
    // the pointer is still null and delete does nothing.
    if (own_) delete controller_;
}

PageDescriptor GenreListingScreen::pageDescriptor() const { return pages::categoryResult(typeKey_, genre_, title_); }

void GenreListingScreen::initScreen() {
    // Made here rather than in the constructor, because a new controller loads at once. Until this
    // point controller() returns null for a screen that was given none, and the connection below
    // needs the object.
    if (own_) controller_ = new GenreListingController(typeKey_, genre_);
    connect(controller_, &ServerListingController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // Draws the state as it stands, since the load's first change signal came before the
    // connection was made.
    refresh();
}

void GenreListingScreen::refresh() {
    // The loading page replaces the listing; the signal at the end of the load brings control back
    // here for the rest.
    if (controller_->loading()) return showLoadingPage();
    ListingPageView v =
        serverListingView(controller_, title_, QStringLiteral("هیچ عنوانی در این دسته یافت نشد"), false);
    QPointer<GenreListingController> ctl(controller_);
    v.onRetry = [ctl] {
        if (ctl) ctl->load();
    };
    // The page is built anew on each refresh, so nothing kept in its widgets survives; lasting
    // state belongs in the controller.
    showContent(buildListingPage(v, this));
}

// --- FilteredListingScreen

FilteredListingScreen::FilteredListingScreen(MediaType type, QString title, QString emptyText,
                                             FilteredListingController* controller, QWidget* parent)
    : CataloguePage(parent), type_(type), title_(std::move(title)), emptyText_(std::move(emptyText)),
      controller_(controller), own_(!controller) {
    setObjectName(QStringLiteral("filtered-listing-") + mediaTypeWireName(type));
}

FilteredListingScreen::~FilteredListingScreen() {
    // Deletes only a controller this screen made itself, as own_ was fixed from the constructor's
    // argument.
    if (own_) delete controller_;
}

// Each pair holds the title, then the empty text. A value matching no case would get the movie
// texts.
QPair<QString, QString> FilteredListingScreen::textsFor(MediaType type) {
    switch (type) {
    case MediaType::series: return {QStringLiteral("سریال ها"), QStringLiteral("هیچ سریالی یافت نشد")};
    case MediaType::anime:
        return {QStringLiteral("انیمه ها"), QStringLiteral("هیچ انیمه‌ای یافت نشد")};
    case MediaType::movie: break;
    }
    return {QStringLiteral("فیلم ها"), QStringLiteral("هیچ عنوانی با این فیلترها یافت نشد")};
}

PageDescriptor FilteredListingScreen::pageDescriptor() const {
    return pages::mediaList(mediaTypeWireName(type_), title_);
}

void FilteredListingScreen::initScreen() {
    // Must come before the connection and refresh(), both of which use the controller.
    if (own_) controller_ = new FilteredListingController(type_);
    connect(controller_, &ServerListingController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void FilteredListingScreen::refresh() {
    if (controller_->loading()) return showLoadingPage();
    // True lets the filter sheet offer genres, as this listing starts with all of them.
    ListingPageView v = serverListingView(controller_, title_, emptyText_, true);
    QPointer<FilteredListingController> ctl(controller_);
    v.onRetry = [ctl] {
        // Forces the request past the cache, so that a retry asks the server again.
        if (ctl) ctl->load(true);
    };
    showContent(buildListingPage(v, this));
}
