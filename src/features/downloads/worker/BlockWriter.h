#pragma once

// Writes blocks of body bytes to their files on a thread of its own, so that
// receiving and the file system's copy into the page cache run on two cores:
// on a fast server one core cannot do both, and several segments stall on it.
// Blocks of one file are written in the order they were handed over; after a
// failed write nothing more goes into that file (a later block would leave a gap).

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace downloads {

class BlockWriter {
public:
    // What is still to be written into one file, and how writing it went.
    class Target {
    public:
        Target() = default;
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;
        // errno of the first failed write (0: none so far); read from any thread.
        int error() const { return error_.load(std::memory_order_acquire); }
        // Bytes handed over and not yet written.
        qint64 unwritten() const { return unwritten_.load(std::memory_order_acquire); }
        // Bytes written into the file so far.
        qint64 written() const { return written_.load(std::memory_order_acquire); }

    private:
        friend class BlockWriter;
        std::atomic<int> error_{0};
        std::atomic<qint64> unwritten_{0};
        std::atomic<qint64> written_{0};
        int blocks_ = 0;  // queued or being written; guarded by the writer's mutex
    };

    // At most this many bytes wait at once; a caller that would go beyond waits.
    explicit BlockWriter(size_t maxQueuedBytes = 4u * 1024 * 1024) : maxQueuedBytes_(maxQueuedBytes) {}
    // Writes what is queued, then ends the thread.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Hands block over to be appended to the file fd (the thread starts on first use).
    // fd stays open until drain(target) has returned.
    void queue(Target& target, int fd, std::vector<char>&& block);
    // Waits until every block of target is written; its error() then tells the outcome.
    void drain(Target& target);
    // An empty buffer for the next block, with the capacity of one written before where there is one.
    std::vector<char> takeBuffer();

private:
    struct Block {
        Target* target;
        int fd;
        std::vector<char> bytes;
    };
    void run();

    const size_t maxQueuedBytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> queue_;
    size_t queuedBytes_ = 0;
    std::vector<std::vector<char>> spare_;
    size_t spareBytes_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace downloads
