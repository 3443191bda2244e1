/*
 * Hands the process arguments to runLauncher and returns its result.
 */
#include "app/Launcher.h"

int main(int argc, char** argv) { return runLauncher(argc, argv); }
