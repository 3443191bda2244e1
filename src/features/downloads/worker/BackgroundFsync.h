#pragma once

// Flushes one written file to the disk on a thread of its own and closes it, so
// that a slow flush (milliseconds on a busy disk) runs beside other work
// instead of before it. Waits for the flush when it goes.

#include <thread>

namespace downloads {

class BackgroundFsync {
public:
    // Takes fd over; from here on only this object closes it.
    explicit BackgroundFsync(int fd);
    ~BackgroundFsync();
    BackgroundFsync(const BackgroundFsync&) = delete;
    BackgroundFsync& operator=(const BackgroundFsync&) = delete;

private:
    std::thread thread_;
};

}  // namespace downloads
