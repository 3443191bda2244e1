#pragma once

#include <functional>
#include <QObject>

// A "frame" is a stretch of building or laying out views (a push, a pop, a
// resize pass). Change notifications raised inside one are deferred to right
// after it, so listeners never rebuild in the middle of a build.
namespace frames {

// True while a FrameScope is alive.
bool inFrame();

// Runs `fn` right after the current frame (on the next turn of the event
// loop), unless `context` was deleted by then.
void afterFrame(QObject* context, std::function<void()> fn);

class FrameScope {
public:
    FrameScope();
    ~FrameScope();
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

}  // namespace frames
