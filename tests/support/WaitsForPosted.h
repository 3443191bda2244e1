#pragma once

// Delivers what was posted so far, deferred deletions included: what a step hands to the event loop
// to do at once has been done, and nothing that waits for a timer or an answer.
void deliverPostedEvents();
