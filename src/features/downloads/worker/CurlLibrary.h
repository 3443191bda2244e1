#pragma once

namespace downloads {

// The transfer library is opened by the first download, not when the client starts: the program is
// not linked against it (its loading and the thirty libraries behind it cost a start a good part of
// its first frame). CurlLibrary.cpp defines the library's functions as forwarders.

// Opens the library and sets it up once; true when it is usable. Safe from any thread.
bool loadCurlLibrary();

}  // namespace downloads
