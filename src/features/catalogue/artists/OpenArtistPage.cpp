/*
 * Packs a person into page arguments, has the registry build the artist route's page and pushes
 * that page onto the app's navigation.
 */
#include "features/catalogue/artists/OpenArtistPage.h"

#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistScreen.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QAbstractButton>
#include <QLabel>

namespace catalogue {

void openArtistPage(const PersonRef& person) {
    PageArgs args;
    args.id = QString::number(person.id);
    args.text = person.name;
    args.data = person.toJson();
    // When createPage gives null, nothing is pushed and the current page stays.
    if (QWidget* page = createPage(routes::artist, args))
        appNavigation().pushPage(page, NavigationService::PushOptions{false, 150});
}

}  // namespace catalogue
