#pragma once

#include "features/player/media/MediaRenderSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <QtGlobal>

// A render source that fills each frame with one colour, calls back on demand, and can be held inside
// its drawing until the test opens the gate again: an engine whose scalers are slow on a loaded machine.
// A draw held longer than the ceiling gives up and says so (heldTooLong), so a test of a broken build
// fails instead of hanging.
class GatedRenderSource : public player::MediaRenderSource {
public:
    bool initialize(GetProcAddress) override { return true; }
    bool initializeInMemory() override { return true; }
    bool hasNewFrame() override { return frameWaiting.exchange(false); }
    void render(unsigned, int, int) override {}
    void renderInMemory(void* pixels, int, int height, std::size_t stride) override {
        {
            std::unique_lock lock(gateMutex_);
            drawing = true;
            if (!gateCondition_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; })) heldTooLong = true;
            drawing = false;
        }
        // A slow scaler, as on a loaded machine: the drawing's own clock moves on by that much.
        clockMs += slowDrawMs.load();
        auto* rows = static_cast<uchar*>(pixels);
        const quint32 pixel = colour.load();
        for (int y = 0; y < height; ++y)
            for (std::size_t x = 0; x < stride / 4; ++x) std::memcpy(rows + y * stride + x * 4, &pixel, 4);
        ++drawn;
    }
    void setUpdateCallback(std::function<void()> callback) override {
        std::lock_guard lock(mutex_);
        update_ = std::move(callback);
    }
    void release() override { setUpdateCallback(nullptr); }

    bool ready() {
        std::lock_guard lock(mutex_);
        return update_ != nullptr;
    }
    // The engine has a new frame of `rgb` (the colour as the window shows it).
    void newFrame(quint32 rgb) {
        colour = rgb;
        frameWaiting = true;
        std::lock_guard lock(mutex_);
        if (update_) update_();
    }
    void setGateOpen(bool open) {
        {
            std::lock_guard lock(gateMutex_);
            open_ = open;
        }
        gateCondition_.notify_all();
    }

    std::atomic<bool> drawing{false};
    std::atomic<bool> heldTooLong{false};
    std::atomic<int> drawn{0};
    std::atomic<int> slowDrawMs{0};
    std::atomic<qint64> clockMs{0};  // a drawing clock that moves only as the drawings say

private:
    std::atomic<bool> frameWaiting{false};
    std::atomic<quint32> colour{0xff000000};
    std::mutex mutex_;
    std::function<void()> update_;
    std::mutex gateMutex_;
    std::condition_variable gateCondition_;
    bool open_ = true;
};
