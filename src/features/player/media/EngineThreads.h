#pragma once

class QThreadPool;

namespace player {

// The threads that load the engine's library, set an engine up and tear it down: each can take tens of
// milliseconds (loading a hundred libraries, codecs, threads, waiting for the network), so none of it runs
// on the window's thread. An idle thread ends within a second, so a closed player leaves none.
QThreadPool& engineThreads();

}  // namespace player
