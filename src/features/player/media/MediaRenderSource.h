#pragma once

#include <cstddef>
#include <functional>

namespace player {

// What a video view needs to draw an engine's frames, with OpenGL or into
// memory, without knowing the engine. Every call except the update callback
// happens on the view's render thread, with its GL context current when it
// draws with OpenGL.
class MediaRenderSource {
public:
    using GetProcAddress = std::function<void*(const char* name)>;

    virtual ~MediaRenderSource() = default;
    // Creates the renderer in the current GL context; false when it cannot.
    virtual bool initialize(GetProcAddress getProcAddress) = 0;
    // Creates a renderer that draws into memory on the processor, with no OpenGL; false when it cannot.
    virtual bool initializeInMemory() { return false; }
    // Whether a new frame waits to be drawn; call after each update callback (it also lets the engine
    // go on with work that the callback announced).
    virtual bool hasNewFrame() = 0;
    // Draws the latest frame into the framebuffer `fbo` of width x height device pixels, the picture's
    // top in the framebuffer's first row (as it is read back).
    virtual void render(unsigned fbo, int width, int height) = 0;
    // With the renderer in memory: draws the latest frame into `pixels` (four bytes a pixel: blue,
    // green, red, unused), rows `stride` bytes apart. Any thread, never two calls at once;
    // returns without waiting for the frame's display time.
    virtual void renderInMemory(void* /*pixels*/, int /*width*/, int /*height*/, std::size_t /*stride*/) {}
    // Called (from any thread) when the engine has something to say; the view then asks hasNewFrame().
    virtual void setUpdateCallback(std::function<void()> callback) = 0;
    // Frees the renderer; must run with the same GL context current (if any). No update
    // callback runs after it returns.
    virtual void release() = 0;
};

}  // namespace player
