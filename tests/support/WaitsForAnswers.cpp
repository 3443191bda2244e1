/*
 * Counts a network manager's unfinished replies and waits until there are none, for tests that
 * need the client's traffic to have ended. A null manager falls back on the client's own. Quiet
 * means two things at once: no unfinished reply among the manager's children, and no active thread
 * in the global pool.
 */
#include "support/WaitsForAnswers.h"

#include "core/AppServices.h"
#include "core/HttpClient.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

namespace {

QNetworkAccessManager* clientNetwork(QNetworkAccessManager* network) {
    if (network) return network;
    if (!AppServices::instance().httpClient.isSet()) return nullptr;
    return AppServices::instance().httpClient->networkAccessManager();
}

int unfinishedReplies(QNetworkAccessManager* network) {
    int n = 0;
    for (const QNetworkReply* r : network->findChildren<QNetworkReply*>()) n += !r->isFinished();
    return n;
}

}  // namespace

int requestsOnTheirWay(QNetworkAccessManager* network) {
    network = clientNetwork(network);
    if (!network) return 0;
    deliverPostedEvents();
    return unfinishedReplies(network);
}

bool waitForAnswersHandled(QNetworkAccessManager* network, int timeoutMs) {
    network = clientNetwork(network);
    if (!network) return false;
    QElapsedTimer t;
    t.start();
    auto quiet = [&] {
        // Large answers are decoded on the shared pool; their continuations come back posted.
        return unfinishedReplies(network) == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0;
    };
    for (;;) {
        QCoreApplication::sendPostedEvents();
        // One budget covers all rounds: with 10000 ms and 9400 gone, this round gets 600, and 0
        // once the time is used up.
        if (!waitUntil(quiet, int(std::max<qint64>(0, timeoutMs - t.elapsed())))) return false;
        QCoreApplication::processEvents();
        deliverPostedEvents();
        // The continuations just delivered may have started new requests or decoding, so quiet
        // must still hold here or another round begins.
        if (quiet()) return true;
    }
}

bool waitForQuietWindow(QWidget* window, int timeoutMs) {
    if (AppServices::instance().httpClient.isSet() && !waitForAnswersHandled(nullptr, timeoutMs)) return false;
    return waitForSettledWindow(window, timeoutMs);
}
