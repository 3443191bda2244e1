/*
 * Shows a FilteredListingController's state as a page. Each change signal, responsive change or
 * rerender leads to refresh(), which shows either the loading page or a newly built listing page.
 */
#include "features/catalogue/listing/FilteredListingScreen.h"

#include "features/catalogue/listing/FilteredListingController.h"
#include "features/catalogue/listing/ServerListingView.h"
#include "ui/foundation/ResponsiveScope.h"

#include <QPointer>

namespace catalogue {

FilteredListingScreen::FilteredListingScreen(MediaType type, QString title, QString emptyText,
                                             FilteredListingController* controller, QWidget* parent)
    : CataloguePage(parent), type_(type), title_(std::move(title)), emptyText_(std::move(emptyText)),
      controller_(controller) {
    setObjectName(QStringLiteral("filtered-listing-") + mediaTypeWireName(type));
}

FilteredListingScreen::~FilteredListingScreen() = default;

// Returns the title first and the empty text second; movie leaves the switch and takes the final
// return.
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
    connect(controller_, &ServerListingController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller began loading in its own constructor, before this connection existed, so the
    // current state has to be drawn once by hand.
    refresh();
}

void FilteredListingScreen::refresh() {
    // While loading, the items may still be those of the previous choice, so they are not drawn.
    if (controller_->loading()) return showLoadingPage();
    ListingPageView v = serverListingView(controller_, title_, emptyText_, true);
    QPointer<FilteredListingController> ctl(controller_);
    v.onRetry = [ctl] {
        // The retry passes force, unlike a sort or filter change, which may be answered from the
        // cache.
        if (ctl) ctl->load(true);
    };
    showContent(buildListingPage(v, this));
}

}  // namespace catalogue
