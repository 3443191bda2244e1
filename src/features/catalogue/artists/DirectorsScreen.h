/*
 * A people grid preset for directors; the caller supplies the controller behind it.
 */
#pragma once

#include "features/catalogue/artists/PeopleGridPage.h"

namespace catalogue {

class DirectorsScreen : public PeopleGridPage {
    Q_OBJECT
public:
    explicit DirectorsScreen(ArtistsListController* controller);
};

}  // namespace catalogue
