#pragma once

// Registers a tracked placeholder for every route, each with its real descriptor and
// title, so that every entry of the shell opens a page before the feature's own screen
// is registered over it.
void registerPlaceholderPages();
