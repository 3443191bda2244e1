#pragma once

#include "features/catalogue/artists/PeopleGridPage.h"

class ActorsScreen : public PeopleGridPage {
    Q_OBJECT
public:
    explicit ActorsScreen(ArtistsListController* controller);
};
