#include "support/WaitsForPosted.h"

#include <QCoreApplication>
#include <QEvent>

void deliverPostedEvents() {
    // An event posted while posted events are delivered waits for the next round: a chain of
    // continuations takes a round per link.
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
