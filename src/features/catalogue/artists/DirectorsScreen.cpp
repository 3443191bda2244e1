/*
 * Presets the shared people grid with the directors' page descriptor, role, title and empty-list
 * text; the behaviour is inherited.
 */
#include "features/catalogue/artists/DirectorsScreen.h"

namespace catalogue {

DirectorsScreen::DirectorsScreen(ArtistsListController* controller)
    : PeopleGridPage(pages::directors(), QStringLiteral("director"), QStringLiteral("کارگردانان"),
                     QStringLiteral("هیچ کارگردانی یافت نشد."), controller) {}

}  // namespace catalogue
