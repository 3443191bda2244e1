/*
 * Shows a GenreListingController's state as a page, redrawn by refresh() on each controller
 * change, responsive change or rerender.
 */
#include "features/catalogue/listing/GenreListingScreen.h"

#include "features/catalogue/listing/GenreListingController.h"
#include "features/catalogue/listing/ServerListingView.h"
#include "ui/foundation/ResponsiveScope.h"

#include <QPointer>

namespace catalogue {

GenreListingScreen::GenreListingScreen(QString title, QString typeKey, QString genre,
                                       GenreListingController* controller, QWidget* parent)
    : CataloguePage(parent), title_(std::move(title)), typeKey_(std::move(typeKey)), genre_(std::move(genre)),
      controller_(controller) {
    setObjectName(QStringLiteral("genre-listing"));
}

GenreListingScreen::~GenreListingScreen() = default;

PageDescriptor GenreListingScreen::pageDescriptor() const { return pages::categoryResult(typeKey_, genre_, title_); }

void GenreListingScreen::initScreen() {
    // With this screen as the context object, Qt drops the connection when the screen is
    // destroyed, so the captured pointer is not used afterwards.
    connect(controller_, &ServerListingController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void GenreListingScreen::refresh() {
    if (controller_->loading()) return showLoadingPage();
    // The last argument, false, is the showGenres flag handed to the filter sheet; this listing is
    // already bound to a genre.
    ListingPageView v =
        serverListingView(controller_, title_, QStringLiteral("هیچ عنوانی در این دسته یافت نشد"), false);
    // The retry button lives in the page and may outlast the controller, hence the guarded
    // pointer.
    QPointer<GenreListingController> ctl(controller_);
    v.onRetry = [ctl] {
        if (ctl) ctl->load();
    };
    showContent(buildListingPage(v, this));
}

}  // namespace catalogue
