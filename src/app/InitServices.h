#pragma once

// Fills AppServices once; a no-op once it is initialised. No constructor it
// runs sends a request, reads a preference or starts a timer.
void initServices();
