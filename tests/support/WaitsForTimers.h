#pragma once

// Runs the event loop until `intervals` times intervalMs have passed, counted by a timer started now.
// A product timer of this thread with that interval, started before, would time out first whatever the
// machine's speed (a thread's timers fire in the order they fall due): a test that checks that such a
// timer did not act waits for this, not for a fixed time.
void waitPastIntervals(int intervalMs, int intervals = 3);
