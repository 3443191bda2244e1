#include "features/downloads/worker/BackgroundFsync.h"

#include <system_error>
#include <unistd.h>

namespace downloads {

BackgroundFsync::BackgroundFsync(int fd) {
    try {
        thread_ = std::thread([fd] {
            ::fsync(fd);
            ::close(fd);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the flush runs here, as it would without one.
        ::fsync(fd);
        ::close(fd);
    }
}

BackgroundFsync::~BackgroundFsync() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace downloads
