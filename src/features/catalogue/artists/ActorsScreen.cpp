/*
 * Configures the shared people grid for actors with fixed texts and passes the caller's controller
 * through.
 */
#include "features/catalogue/artists/ActorsScreen.h"

namespace catalogue {

ActorsScreen::ActorsScreen(ArtistsListController* controller)
    : PeopleGridPage(pages::actors(), QStringLiteral("actor"), QStringLiteral("بازیگران"),
                     QStringLiteral("هیچ بازیگری یافت نشد."), controller) {}

}  // namespace catalogue
