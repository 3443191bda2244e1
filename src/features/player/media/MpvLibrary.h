#pragma once

namespace player {

// The media engine's library is opened when the player first needs it, not when the client starts: the
// program is not linked against it, and the engine's functions (declared by its own headers) are defined
// in MpvLibrary.cpp as forwarders that find the library's function on first call. A client that never
// plays pays nothing for the library and the hundred libraries behind it.

// Opens the library once; true when it is usable. Safe from any thread.
bool loadMpvLibrary();

// Whether the library is open; false while a load is still under way.
bool isMpvLibraryLoaded();

// Opens the library on an engine thread, once, ahead of a player the user is about to open: called where
// a page offering to play opens (the title page, an episode list) and where a play affordance is hovered
// or pressed, so that the player's first open finds it loaded and a client that only browses never opens
// it. The player itself loads it on its engine thread when it comes first.
void preloadMpvLibrary();

}  // namespace player
