/*
 * Moves blocks from the callers of queue() to one writing thread through a deque guarded by
 * mutex_. run() takes them from the front and writes with the lock released, so callers can go on
 * queueing meanwhile. A single condition variable serves full-queue waits, drain() and the thread
 * itself, hence notify_all everywhere.
 */
#include "features/downloads/worker/BlockWriter.h"

#include <cerrno>
#include <unistd.h>

namespace downloads {

namespace {

// Returns 0 or an errno. A short write goes on with the rest: if 4096 of 10000 bytes are taken,
// the next call starts there with 5904 left.
int writeWhole(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno ? errno : EIO;
        }
        p += w;
        left -= size_t(w);
    }
    return 0;
}

}  // namespace

BlockWriter::~BlockWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BlockWriter::queue(Target& target, int fd, std::vector<char>&& block) {
    if (block.empty()) return;
    const size_t size = block.size();
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    // With a limit of 4 MiB and 3 MiB queued, a 2 MiB block waits. A block above the limit enters
    // once the queue is empty; otherwise it would wait forever.
    changed_.wait(lock, [&] { return queuedBytes_ == 0 || queuedBytes_ + size <= maxQueuedBytes_; });
    queuedBytes_ += size;
    ++target.blocks_;
    target.unwritten_.fetch_add(qint64(size), std::memory_order_acq_rel);
    queue_.push_back(Block{&target, fd, std::move(block)});
    lock.unlock();
    changed_.notify_all();
}

void BlockWriter::drain(Target& target) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return target.blocks_ == 0; });
}

std::vector<char> BlockWriter::takeBuffer() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::vector<char> buffer = std::move(spare_.back());
    spare_.pop_back();
    spareBytes_ -= buffer.capacity();
    return buffer;
}

void BlockWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        Block block = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Target& target = *block.target;
        // After an error the block is skipped but still counted off below, so drain() returns.
        if (target.error() == 0) {
            const int error = writeWhole(block.fd, block.bytes.data(), block.bytes.size());
            if (error)
                target.error_.store(error, std::memory_order_release);
            else
                target.written_.fetch_add(qint64(block.bytes.size()), std::memory_order_acq_rel);
        }
        const size_t size = block.bytes.size();
        block.bytes.clear();
        lock.lock();
        queuedBytes_ -= size;
        target.unwritten_.fetch_sub(qint64(size), std::memory_order_acq_rel);
        // The last use of target in this round: once this reaches 0 and the lock is free, drain()
        // may return.
        --target.blocks_;
        // Kept for reuse, as many as the queue holds: fresh buffers would be
        // faulted in page by page again.
        if (spareBytes_ + block.bytes.capacity() <= maxQueuedBytes_) {
            spareBytes_ += block.bytes.capacity();
            spare_.push_back(std::move(block.bytes));
        }
        changed_.notify_all();
    }
}

}  // namespace downloads
