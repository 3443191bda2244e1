/*
 * Counts live FrameScope objects, nested ones included, and runs deferred work through zero-delay
 * timers tied to a context.
 */
#include "ui/foundation/FrameScheduler.h"

#include <QPointer>
#include <QTimer>

namespace frames {
namespace {
int depth = 0;
}

bool inFrame() { return depth > 0; }

void afterFrame(QObject* context, std::function<void()> fn) { QTimer::singleShot(0, context, std::move(fn)); }

FrameScope::FrameScope() { ++depth; }
FrameScope::~FrameScope() { --depth; }

}  // namespace frames
