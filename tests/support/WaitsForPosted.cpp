#include "support/WaitsForPosted.h"

#include <QCoreApplication>
#include <QEvent>

void deliverPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}
