#include "features/catalogue/artists/DirectorsScreen.h"

DirectorsScreen::DirectorsScreen(ArtistsListController* controller)
    : PeopleGridPage(pages::directors(), QStringLiteral("director"), QStringLiteral("کارگردانان"),
                     QStringLiteral("هیچ کارگردانی یافت نشد."), controller) {}
