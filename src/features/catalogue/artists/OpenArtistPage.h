#pragma once

#include "core/ContentRef.h"

namespace catalogue {

// Pushes an artist's page (150 ms).
void openArtistPage(const PersonRef& person);

}  // namespace catalogue
