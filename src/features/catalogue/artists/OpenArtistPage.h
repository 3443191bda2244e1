#pragma once

#include "core/ContentRef.h"

// Pushes an artist's page (150 ms).
void openArtistPage(const PersonRef& person);
