#pragma once

#include "features/catalogue/artists/PeopleGridPage.h"

class DirectorsScreen : public PeopleGridPage {
    Q_OBJECT
public:
    explicit DirectorsScreen(ArtistsListController* controller);
};
