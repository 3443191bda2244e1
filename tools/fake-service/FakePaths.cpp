/*
 * Turns two macros supplied by the build into path strings.
 */
#include "FakeService.h"

std::string fakeServiceDataDir() { return KAVORO_FAKE_DATA_DIR; }
std::string fakeSampleVideoPath() { return KAVORO_SAMPLE_VIDEO; }
