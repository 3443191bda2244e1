#pragma once

namespace player {

// The media engine's library is opened when the player first needs it, not when the client starts: the
// program is not linked against it, and the engine's functions (declared by its own headers) are defined
// in MpvLibrary.cpp as forwarders that find the library's function on first call. A client that never
// plays pays nothing for the library and the hundred libraries behind it.

// Opens the library once; true when it is usable. Safe from any thread.
bool loadMpvLibrary();

// Opens the library on a worker thread, so that the first player open finds it loaded.
void preloadMpvLibrary();

}  // namespace player
