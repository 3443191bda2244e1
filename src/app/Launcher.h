#pragma once

// The `kavoro` executable's whole run. It links Qt Widgets alone, so that the dynamic loader maps
// nothing else before the window's first frame: it takes the profile's lock, shows the window with the
// client's first frame (the veiled page), and only then loads the client module (network, keyring,
// OpenGL and the rest) beside the executable and hands it the application and the window.
int runLauncher(int argc, char** argv);
