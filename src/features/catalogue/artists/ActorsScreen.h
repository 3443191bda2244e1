/*
 * Declares the people grid variant for actors, built from a list controller.
 */
#pragma once

#include "features/catalogue/artists/PeopleGridPage.h"

namespace catalogue {

class ActorsScreen : public PeopleGridPage {
    Q_OBJECT
public:
    explicit ActorsScreen(ArtistsListController* controller);
};

}  // namespace catalogue
