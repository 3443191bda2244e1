#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMetaObject>

// Delivers what was posted so far, deferred deletions included, without running the event loop: what a
// step hands to the event loop to do at once has been done, and nothing that waits for a timer or an answer.
void deliverPostedEvents();

// Runs the event loop until every call and event posted to this thread before now has been delivered; then
// again, `rounds` times in all, so that what those posted in turn was delivered too. Posted work runs in the
// order it was posted, so this answers for a chain of up to `rounds` posted steps whatever the machine's
// speed; it runs no timer that is not due. Answers whether every round ended within timeoutMs.
inline bool runUntilPostedWorkIsDelivered(int rounds = 3, int timeoutMs = 10000) {
    for (int i = 0; i < rounds; ++i) {
        bool reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!waitUntil([&reached] { return reached; }, timeoutMs)) return false;
    }
    return true;
}
