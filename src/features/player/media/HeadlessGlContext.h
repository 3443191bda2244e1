#pragma once

#include <memory>

namespace player {

// An OpenGL context of the video renderer's own, with no window and no connection to the window
// system (EGL on its surfaceless platform). Made, used and ended on one thread. Ending it ends the
// driver's display with it, so its threads and memory go when the player closes; a context on the
// window system's connection would keep them for the rest of the run.
class HeadlessGlContext {
public:
    // Whether the machine offers such a context (the library and its surfaceless platform); asked once.
    static bool supported();
    // Whether the only OpenGL the machine has is drawn on the processor (no graphics device, or
    // software drawing asked for); known without loading a driver.
    static bool drawsOnProcessor();
    // A new context, current on the calling thread; nullptr when none can be made.
    static std::unique_ptr<HeadlessGlContext> create();
    ~HeadlessGlContext();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    bool makeCurrent();
    static void* procAddress(const char* name);

private:
    HeadlessGlContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace player
