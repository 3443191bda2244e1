#pragma once

#include <QString>

// The folder of the user's profile (preferences, downloads registry, lock): the one KAVORO_PREFS_DIR names,
// else "kavoro" in the user's config folder. Qt Core alone, so that the launcher takes the profile's lock
// before the rest of the client is loaded.
QString profileFolder();
