#pragma once

#include "FakeMediaEngine.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/media/MpvPlayer.h"
#include "features/player/platform/ScreenBrightness.h"
#include "features/player/service/PlayerService.h"
#include "features/player/service/WatchHistoryStore.h"

#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QGuiApplication>
#include <QPromise>
#include <QString>

// Player positions and durations are in microseconds.
inline constexpr qint64 kSecond = 1000000;

// A player service whose advertisement answer the test decides: given at once,
// failed, or held until the test releases it.
class FakePlayerService : public player::PlayerService {
public:
    FakePlayerService() : player::PlayerService(nullptr) {}

    std::optional<player::PrerollAd> ad;
    bool failAd = false;
    bool holdAd = false;
    mutable std::shared_ptr<QPromise<std::optional<player::PrerollAd>>> held;
    mutable int adRequests = 0;

    QFuture<std::optional<player::PrerollAd>> fetchPrerollAd() const override {
        ++adRequests;
        auto p = std::make_shared<QPromise<std::optional<player::PrerollAd>>>();
        p->start();
        if (holdAd) {
            held = p;
            return p->future();
        }
        if (failAd)
            p->setException(std::make_exception_ptr(std::runtime_error("ad service down")));
        else
            p->addResult(ad);
        p->finish();
        return p->future();
    }

    void releaseAd(std::optional<player::PrerollAd> answer) const {
        held->addResult(answer);
        held->finish();
    }
};

// The real libmpv without picture or sound.
inline player::MpvPlayerConfig nullMpvOutputs() {
    player::MpvPlayerConfig c;
    c.videoOutput = QStringLiteral("null");
    c.audioOutput = QStringLiteral("null");
    c.hwdec = QStringLiteral("no");
    return c;
}

// Fast timers for the controller tests.
inline player::PlayerTimings fastPlayerTimings() {
    player::PlayerTimings t;
    t.adTickMs = 20;
    t.controlsHideMs = 60;
    t.osdHideMs = 40;
    return t;
}

// Builds a controller over a fake engine; `engine` points at it once initPlayer ran.
struct FakePlayerRig {
    FakePlayerService service;
    player::WatchHistoryStore history;
    FakeMediaEngine* engine = nullptr;
    std::function<void(FakeMediaEngine&)> onEngine;  // runs as the engine is made
    std::unique_ptr<player::PlayerController> controller;

    player::PlayerDependencies deps(player::PlayerTimings timings = fastPlayerTimings()) {
        player::PlayerDependencies d;
        d.createEngine = [this] {
            auto e = std::make_unique<FakeMediaEngine>();
            engine = e.get();
            if (onEngine) onEngine(*e);
            return e;
        };
        d.service = &service;
        d.history = &history;
        d.brightness = &player::ScreenBrightness::instance();
        d.fullscreen = nullptr;
        d.timings = timings;
        return d;
    }

    player::PlayerController& make(player::PlayerArgs args, player::PlayerTimings timings = fastPlayerTimings()) {
        controller = std::make_unique<player::PlayerController>(std::move(args), deps(timings));
        return *controller;
    }
};

// Why the tests that play the sample video into a real window cannot run here; empty when they can
// (under Xvfb with QT_QPA_PLATFORM=xcb, with the sample video generated).
inline QString playbackDisplayMissing() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs a display with OpenGL (run under Xvfb with QT_QPA_PLATFORM=xcb)");
    if (!fakeSampleVideoAvailable()) return QStringLiteral("ffmpeg is missing, so the build generated no sample video");
    return {};
}

inline player::PlayerArgs sampleArgs(qint64 start = 0) {
    player::PlayerArgs a;
    a.url = QStringLiteral("http://127.0.0.1:1/media/video/sample.mkv");
    a.title = QStringLiteral("Sample Title");
    a.backdropUrl = QStringLiteral("http://127.0.0.1:1/b.jpg");
    a.contentId = 41;
    a.linkId = 7;
    a.posterUrl = QStringLiteral("http://127.0.0.1:1/p.jpg");
    a.season = 2;
    a.episode = 3;
    a.startPositionSeconds = start;
    return a;
}

// On a real engine playing the sample video: a pause holds the position and a
// seek to 8 s lands there.
inline void expectPauseHoldsAndSeekLands(player::PlayerController& c) {
    constexpr qint64 second = 1000000;
    c.togglePlayPause();
    ASSERT_TRUE(waitUntil([&] { return !c.isPlaying(); }, 5000));
    const qint64 paused = c.position();
    pumpEvents(600);
    EXPECT_LT(std::abs(c.position() - paused), second / 5);
    c.seekTo(8 * second);
    ASSERT_TRUE(waitUntil([&] { return std::abs(c.position() - 8 * second) < second; }, 5000));
}
