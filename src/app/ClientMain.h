#pragma once

// The client's whole run: the application object, the fonts and pages, the
// window with the root application (whose first page, the splash, runs the
// start-up sequence), then the event loop until the client quits. `main` is
// only this; the start-up benchmark starts the client the same way.
int runClient(int argc, char** argv);
