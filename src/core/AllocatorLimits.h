#pragma once

// The C library's allocator (glibc) by default raises its threshold for giving a large buffer a mapping
// of its own each time such a buffer is freed, so later ones come from the heap and stay resident once
// freed; and every thread's heap keeps its freed top for reuse. The client's large buffers come and go
// (decoded and blurred pictures, the engine's frames), so it fixes those limits: freed large buffers go
// back to the system as they go. Elsewhere without effect.
namespace allocatorLimits {

// At start, before the first window: buffers of a MiB and more get mappings of their own, while smaller
// ones are kept in the heap for reuse.
void setForStart();

// Once the media engine is first used (any thread; once per run): frame-sized buffers freed with an
// engine would otherwise leave every thread's heap holding that much for the rest of the run, so buffers
// of 256 KiB and more get mappings of their own and the heaps are trimmed above 256 KiB free.
void setForPlayback();

// Hands the free pages of every heap back to the system (after an engine and its buffers are gone).
void returnFreedMemory();

}  // namespace allocatorLimits
