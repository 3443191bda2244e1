#pragma once

class QApplication;
class QWidget;

// The client in the window the launcher has shown (its first frame, the veiled page, painted): the
// profile's clean-up, the resources and pages, the root application (whose first page, the splash, runs
// the start-up sequence) filling the window. Returns to the running event loop.
void startClient(QApplication& app, QWidget* window);
