/*
 * Runs the service as a process of its own: it reads the options, starts the service, prints the
 * address, then sleeps until a signal sets a flag and stops the service.
 */
#include "FakeService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
// A signal handler may do very little, so it only sets this flag, which the loop in main polls
// every 100 ms.
volatile std::sig_atomic_t quit = 0;
void onSignal(int) { quit = 1; }
}  // namespace

// kavoro-fake-service [--port N] [--data DIR]
// Prints its base address on the first line of standard output once it listens.
int main(int argc, char** argv) {
    int port = 0;
    std::string data = fakeServiceDataDir();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--data") && i + 1 < argc)
            data = argv[++i];
        else {
            // An option given last without its value ends here too.
            std::fprintf(stderr, "usage: %s [--port N] [--data DIR]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    FakeService service(data);
    if (service.start(port) <= 0) {
        std::fprintf(stderr, "cannot listen on port %d\n", port);
        return 1;
    }
    std::printf("%s\n", service.baseUrl().c_str());
    // Output to a pipe is buffered, so a parent waiting for the address would not see it without
    // this.
    std::fflush(stdout);
    while (!quit) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.stop();
    return 0;
}
