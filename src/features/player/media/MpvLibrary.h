#pragma once

#include <cstddef>

class QObject;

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

// preloadMpvLibrary() for a page that offers to play, once the page's own start is over (see
// PlayerTimings::libraryLoadAfterPageMs); nothing when the page is gone by then. A page that goes with
// no player open hands the library's pages back, as a closed player does.
void preloadMpvLibraryAfterPageStart(QObject* page);

// Every engine counts itself here as it is made and once it is destroyed: after the last one, once none
// was made for PlayerTimings::libraryPagesReleaseMs, the library's pages are handed back. Any thread.
void countMpvEngineMade();
void countMpvEngineGone();

// Once the last engine is destroyed: hands the pages of the library, of those behind it and of those it
// opened (a graphics driver) back to the system, keeping their content, so that a closed player leaves
// their memory behind no more than a client that never played; a library opened ahead that no engine
// ever used is closed instead. Answers the bytes handed back.
std::size_t releaseMpvLibraryPages();
// The bytes of mappings handed back by every release so far in this run.
std::size_t mpvLibraryBytesHandedBack();

}  // namespace player
