#pragma once

class QNetworkAccessManager;
class QWidget;

// How many requests of `network` (the client's shared HTTP client's when null) are still on their way,
// once what was posted (a tap's deferred request) has run.
int requestsOnTheirWay(QNetworkAccessManager* network = nullptr);

// Runs the event loop until no request of `network` (the client's shared HTTP client's when null) is on its
// way and what its answers set off has run: the decoding off the main thread, the continuations it posted
// and the requests those started in turn. A test that checks that something did not happen waits for this
// after the answer it expects. Answers whether that happened within timeoutMs.
bool waitForAnswersHandled(QNetworkAccessManager* network = nullptr, int timeoutMs = 10000);

// waitForAnswersHandled (when the client's HTTP client exists), then waitForSettledWindow: what the page
// asked for has come back and been laid out.
bool waitForQuietWindow(QWidget* window, int timeoutMs = 10000);
