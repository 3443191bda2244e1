// Playback as a user sees it: the same file played through the client's real player page (its video
// widget showing the renderer's pictures in a real window, the controls above it) and through mpv's own
// window, in interleaved rounds (the order turned every round), under one virtual X server with software
// OpenGL for both. The peer is mpv with the output that costs the least CPU here: each of its outputs
// (x11, xv, sdl, gpu...) is tried on each file first. Each program is sampled from outside through /proc over the same
// seconds of playback: share of a core per second of video, resident memory, threads; and from inside: frames shown and
// dropped (libmpv's own counters for both) and, for the client, stalls of its event loop over 50 ms. The
// CPU is given over the whole span and over its part after the client's controls have hidden (the video
// alone, as mpv draws it all along).
//
// A second series opens the player page three times in each of five programs, as a user does: the
// title page first (which opens the engine's library ahead), a second reading it, then from the press
// to the first picture (the first open of a program against the later ones), and leaves it, watching
// the event loop, and times seeks to the new picture against mpv's on the same file, playing and paused. A third opens
// the player page once for a few seconds, closes it, and then idles beside a program that never opened it: what it
// leaves behind.
//
// `bench_playback playback`, `bench_playback opens` or `bench_playback idle` runs one series; with
// KAVORO_BENCH_STALL_STACKS=<file> each client writes the stack of every long event-loop turn there.
//
// Needs Xvfb, ffmpeg (the 1080p clip is made into the build folder) and the mpv program; without them
// it says which is missing and skips.

#include "app/InitServices.h"
#include "app/RegisterPages.h"
#include "core/CredentialStore.h"
#include "core/MediaCard.h"
#include "core/Preferences.h"
#include "core/RemoteConfig.h"
#include "FakeService.h"
#include "features/player/builtin/CachedOpacityEffect.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/MpvLibrary.h"
#include "features/player/media/MpvPlayer.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "PeerRounds.h"
#include "ProcessSample.h"
#include "StallWatchdog.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/PageRegistry.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <functional>
#include <httplib.h>
#include <memory>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPlaySeconds = 14;
// The player shows its controls over the video as it opens, for PlayerTimings::controlsHideMs and the fade;
// from here on (also for mpv, over the same seconds of video) only the video is drawn: what watching costs.
constexpr int kVideoAloneFromMs = 4600;
constexpr int kRounds = 5;
constexpr int kStallMs = 50;

// ---------------------------------------------------------------- the client side (a child process)

// Counts event-loop gaps over kStallMs: a zero-interval timer that should run continuously.
class StallProbe : public QObject {
public:
    StallProbe() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 gap = clock_.restart();
            if (gap > kStallMs) {
                ++stalls_;
                longest_ = std::max(longest_, gap);
            }
        });
    }
    void start() {
        clock_.start();
        timer_.start();
    }
    int stalls() const { return stalls_; }
    qint64 longest() const { return longest_; }
    void resetLongest() { longest_ = 0; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    int stalls_ = 0;
    qint64 longest_ = 0;
};

player::PlayerDependencies benchDeps(QPointer<player::MpvPlayer>* engine) {
    player::PlayerDependencies deps;
    deps.createEngine = [engine] {
        player::MpvPlayerConfig config;
        config.audioOutput = QStringLiteral("null");
        config.hwdec = QStringLiteral("no");
        auto player = std::make_unique<player::MpvPlayer>(config);
        *engine = player.get();
        return player;
    };
    return deps;
}

player::PlayerArgs benchArgs(const QString& url) {
    player::PlayerArgs args;
    args.url = url;
    args.title = QStringLiteral("Benchmark");
    return args;
}

// Plays `url` in the player page for `seconds` from the first frame; prints READY at the first frame
// (the parent starts sampling) and one RESULT line at the end.
int playChild(const QString& url, int seconds) {
    QPointer<player::MpvPlayer> engine;
    auto* screen = new player::PlayerScreen(benchArgs(url), benchDeps(&engine));
    screen->setOnLeave([] {});
    screen->resize(1280, 720);
    screen->show();
    StallProbe probe;
    QElapsedTimer played;
    int framesAtReady = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* video = screen->findChild<player::VideoOutputWidget*>();
        if (!played.isValid()) {
            if (!video || !screen->controller()->isReady() || video->framesDrawn() == 0) return;
            played.start();
            framesAtReady = video->framesDrawn();
            probe.start();
            std::printf("READY\n");
            std::fflush(stdout);
            return;
        }
        if (played.elapsed() < seconds * 1000) return;
        poll.stop();
        auto prop = [&](const char* name) { return engine ? engine->propertyText(name).toLongLong() : -1; };
        std::printf("RESULT drawn=%d estimated=%lld decoder_drops=%lld output_drops=%lld stalls=%d longest=%lld "
                    "in_place=%d controls_pictures=%d\n",
                    video->framesDrawn() - framesAtReady, prop("estimated-frame-number"), prop("frame-drop-count"),
                    prop("vo-drop-frame-count"), probe.stalls(), probe.longest(), video->framesDrawnInPlace(),
                    screen->controlsFade()->picturesDrawn());
        std::fflush(stdout);
        QApplication::exit(0);
    });
    poll.start();
    QTimer::singleShot(60000, [] { QApplication::exit(2); });
    const int rc = QApplication::exec();
    delete screen;
    return rc;
}

// Opens the player page for `seconds` of playback (none when url is empty), closes it, then idles:
// prints CLOSED when the page is gone, and stays until killed. As the client starts, the engine's library
// is not loaded until the player needs it.
int idleChild(const QString& url, int seconds) {
    QWidget home;
    home.resize(1280, 720);
    home.show();
    if (!url.isEmpty()) {
        QPointer<player::MpvPlayer> engine;
        QPointer<player::PlayerScreen> screen = new player::PlayerScreen(benchArgs(url), benchDeps(&engine), &home);
        screen->setOnLeave([] {});
        screen->setGeometry(home.rect());
        screen->show();
        QTimer* poll = new QTimer(&home);
        QElapsedTimer played;
        QObject::connect(poll, &QTimer::timeout, [=]() mutable {
            if (!played.isValid()) {
                if (screen && screen->controller()->isReady()) played.start();
                return;
            }
            if (played.elapsed() < seconds * 1000) return;
            poll->stop();
            delete screen.data();
            std::printf("CLOSED\n");
            std::fflush(stdout);
        });
        poll->start(20);
    } else {
        std::printf("CLOSED\n");
        std::fflush(stdout);
    }
    return QApplication::exec();
}

// Runs the event loop until `done` holds or `timeoutMs` passed; false on the time-out.
bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The window the player opens in, painted as the client's home is before the user presses play: its
// side navigation's icons and a Persian line (so the first open pays only for what is the player's own).
class HomeStandIn : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x14, 0x14, 0x14));
        p.drawPixmap(20, 20, tintedSvgPixmap(QStringLiteral("assets/icons/menu.svg"), QSize(22, 22), Qt::white));
        p.setPen(Qt::white);
        p.drawText(QRect(0, 60, width() - 20, 40), Qt::AlignRight, QStringLiteral("ادامه تماشا"));
    }
};

// Opens the player page in a window kOpens times, as the client does (a page inside its one window),
// from the press to the first picture on screen, and leaves it after a few seconds; the event loop is
// watched throughout. During the last open it seeks to each of kSeekTargets and times the new picture.
// Prints one OPEN line per open and one SEEKS line.
constexpr int kOpens = 3;
constexpr int kSeekTargets[] = {3, 12, 6, 15, 9, 4};

// The title page the user presses play on, opened by its route against the local service in the
// client's pages and services; it opens the engine's library while the user reads it for a second.
// KAVORO_BENCH_OPENS_FROM=home opens the player straight from the home instead, the library not loaded.
// The event loop is watched from the page's opening on (the page opens the engine's library meanwhile).
// The client's pages and services against the local service; false when the service did not start.
bool startClientPages(FakeService* service, QTemporaryDir* profile) {
    if (service->start() <= 0) return false;
    const QString base = QString::fromStdString(service->baseUrl());
    setApiBaseUrl(base);
    setDownloadBaseUrl(base);
    Preferences::useFolder(profile->path());
    setCredentialStore(std::make_unique<MemoryCredentialStore>());
    registerAppPages();
    initServices();
    return true;
}

QWidget* openTitlePage(QWidget* window) {
    MediaCard card;
    card.id = 1001;
    card.title = QStringLiteral("آخرین بندر");
    QWidget* title = createPage(routes::titleDetail, titleDetailArgs(card));
    if (title) {
        title->setParent(window);
        title->setGeometry(window->rect());
        title->show();
    }
    return title;
}

void openTitlePageFirst(QWidget* window, FakeService* service, QTemporaryDir* profile, StallProbe* probe) {
    if (qgetenv("KAVORO_BENCH_OPENS_FROM") == "home") return probe->start();
    if (!startClientPages(service, profile)) return probe->start();
    probe->start();
    openTitlePage(window);
    spinUntil([] { return false; }, 1000);  // reading the page
}

// Resident memory of this process, MiB (all of it; heap; mapped files; its proportional share, in which a
// page other programs map too counts by the share: on a machine where other programs use the same
// libraries, their pages cannot be handed back and count whole in the resident figure).
std::array<double, 4> ownResident() {
    std::array<double, 4> out{0, 0, 0, 0};
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (rollup.open(QIODevice::ReadOnly))
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:")) out[3] = line.simplified().split(' ').value(1).toDouble() / 1024;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        const double mib = parts[1].toDouble() / 1024;
        if (parts[0] == "VmRSS:") out[0] = mib;
        if (parts[0] == "RssAnon:") out[1] = mib;
        if (parts[0] == "RssFile:" || parts[0] == "RssShmem:") out[2] += mib;
    }
    return out;
}

// How a title-visit program spends its visit.
enum class TitleVisit { none, withLibrary, withoutLibrary };

// The client's pages and services started; the title page is opened until the engine's library is
// loaded and a second more (withoutLibrary: the page never starts the load, for as long), and closed
// without a play. Once what the page left had time to go (the library's pages are handed back
// PlayerTimings::libraryPagesReleaseMs after), prints its resident memory at home before, on the title
// page and at home after, and CLOSED; then idles.
int titleVisitChild(TitleVisit visit) {
    if (visit == TitleVisit::withoutLibrary) player::playerTimings().libraryLoadAfterPageMs = 3600 * 1000;
    HomeStandIn home;
    home.resize(1280, 720);
    home.show();
    FakeService service;
    QTemporaryDir profile;
    startClientPages(&service, &profile);
    spinUntil([] { return false; }, 2000);
    const auto before = ownResident();
    auto onPage = before;
    if (visit != TitleVisit::none) {
        QPointer<QWidget> title = openTitlePage(&home);
        if (visit == TitleVisit::withLibrary)
            spinUntil([] { return player::isMpvLibraryLoaded(); }, 30000);
        else
            spinUntil([] { return false; }, player::PlayerTimings{}.libraryLoadAfterPageMs + 500);
        spinUntil([] { return false; }, 1000);
        onPage = ownResident();
        delete title.data();
    }
    spinUntil([] { return false; }, player::playerTimings().libraryPagesReleaseMs + 3000);
    const auto after = ownResident();
    std::printf("VISIT before=%.0f title=%.0f after=%.0f after_heap=%.0f after_files=%.0f after_share=%.0f "
                "handed_back=%.0f\n",
                before[0], onPage[0], after[0], after[1], after[2], after[3],
                double(player::mpvLibraryBytesHandedBack()) / (1024 * 1024));
    std::printf("CLOSED\n");
    std::fflush(stdout);
    return QApplication::exec();
}

int opensChild(const QString& url) {
    HomeStandIn home;
    home.resize(1280, 720);
    home.show();
    spinUntil([&] { return home.windowHandle() && home.windowHandle()->isExposed(); }, 10000);
    spinUntil([] { return false; }, 1500);
    StallProbe probe;
    FakeService service;
    QTemporaryDir profile;
    openTitlePageFirst(&home, &service, &profile, &probe);
    std::printf("TITLE stalls=%d longest=%lld\n", probe.stalls(), probe.longest());
    for (int open = 1; open <= kOpens; ++open) {
        const int stallsBefore = probe.stalls();
        probe.resetLongest();
        QElapsedTimer clock;
        clock.start();
        QPointer<player::MpvPlayer> engine;
        QPointer<player::PlayerScreen> screen = new player::PlayerScreen(benchArgs(url), benchDeps(&engine), &home);
        screen->setOnLeave([] {});
        screen->setGeometry(home.rect());
        screen->show();
        // The first picture of the video: drawn once the media is open (the view's first picture, drawn
        // as soon as its renderer is there, is the black one from before).
        qint64 firstFrameMs = -1;
        QMetaObject::Connection drawn;
        const bool shown = spinUntil(
            [&] {
                auto* video = screen->findChild<player::VideoOutputWidget*>();
                if (video && !drawn)
                    drawn = QObject::connect(video, &player::VideoOutputWidget::frameDrawn, [&] {
                        if (firstFrameMs < 0 && screen->controller()->isReady()) firstFrameMs = clock.elapsed();
                    });
                return firstFrameMs >= 0;
            },
            30000);
        QObject::disconnect(drawn);
        const int openStalls = probe.stalls() - stallsBefore;
        const qint64 openLongest = probe.longest();
        std::vector<double> seeks, pausedSeeks;
        if (shown && open == kOpens) {
            auto* video = screen->findChild<player::VideoOutputWidget*>();
            player::PlayerController* c = screen->controller();
            spinUntil([&] { return c->isReady(); }, 10000);
            // Paused, no other frame comes: the first one drawn after the press is the new picture, and
            // it counts once the position has arrived too.
            const auto timeSeeks = [&](bool paused, std::vector<double>* out) {
                for (int target : kSeekTargets) {
                    spinUntil([] { return false; }, paused ? 300 : 700);  // playing on between seeks
                    const qint64 targetUs = qint64(target) * 1000000;
                    bool arrived = false;
                    qint64 drawnAt = -1;
                    QElapsedTimer seekClock;
                    auto positions = QObject::connect(c, &player::PlayerController::changed, [&] {
                        if (!arrived && std::abs(c->position() - targetUs) < 400000) arrived = true;
                    });
                    auto frames = QObject::connect(video, &player::VideoOutputWidget::frameDrawn, [&] {
                        if ((arrived || paused) && drawnAt < 0) drawnAt = seekClock.nsecsElapsed();
                    });
                    seekClock.start();
                    c->seekTo(targetUs);
                    spinUntil([&] { return drawnAt >= 0 && arrived; }, 5000);
                    QObject::disconnect(positions);
                    QObject::disconnect(frames);
                    if (drawnAt >= 0 && arrived) out->push_back(drawnAt / 1e6);
                }
            };
            timeSeeks(false, &seeks);
            c->togglePlayPause();
            spinUntil([&] { return !c->isPlaying(); }, 5000);
            timeSeeks(true, &pausedSeeks);
        } else {
            spinUntil([] { return false; }, 2000);
        }
        // Leaving: the page goes as the navigator deletes it; the loop is watched for a second after.
        const int leaveStallsBefore = probe.stalls();
        probe.resetLongest();
        QElapsedTimer leave;
        leave.start();
        delete screen.data();
        const qint64 leaveCallMs = leave.elapsed();
        spinUntil([] { return false; }, 1000);
        std::printf("OPEN n=%d shown=%d first_frame_ms=%lld stalls=%d longest=%lld leave_ms=%lld leave_stalls=%d "
                    "leave_longest=%lld\n",
                    open, shown ? 1 : 0, firstFrameMs, openStalls, openLongest, leaveCallMs,
                    probe.stalls() - leaveStallsBefore, std::max(leaveCallMs, probe.longest()));
        if (open == kOpens) {
            for (auto [prefix, times] : {std::pair{"SEEKS", &seeks}, std::pair{"PAUSED_SEEKS", &pausedSeeks}}) {
                std::sort(times->begin(), times->end());
                std::printf("%s count=%d median_us=%lld max_us=%lld\n", prefix, int(times->size()),
                            times->empty() ? -1LL : (long long)(medianOf(*times) * 1000),
                            times->empty() ? -1LL : (long long)(times->back() * 1000));
            }
        }
        std::fflush(stdout);
    }
    return 0;
}

// ---------------------------------------------------------------- the measuring side

// Reads a process's output until a line starting with `prefix` (true) or the deadline (false);
// `read`, when given, receives all that was read meanwhile.
std::optional<QByteArray> waitForLine(QProcess& p, const QByteArray& prefix, int timeoutMs,
                                      QByteArray* read = nullptr) {
    QElapsedTimer t;
    t.start();
    QByteArray buffer;
    while (t.elapsed() < timeoutMs) {
        if (!p.waitForReadyRead(200) && p.state() == QProcess::NotRunning) break;
        buffer += p.readAll();
        buffer.replace('\r', '\n');
        if (read) *read = buffer;
        for (const QByteArray& line : buffer.split('\n'))
            if (line.startsWith(prefix)) return line;
    }
    return std::nullopt;
}

long long field(const QByteArray& line, const char* name) {
    for (const QByteArray& part : line.split(' '))
        if (part.startsWith(QByteArray(name) + '=')) return part.mid(int(strlen(name)) + 1).toLongLong();
    return -1;
}

struct Run {
    double corePerVideoSecond = 0;  // share of a core per second of video
    double videoAloneCore = 0;  // the same from kVideoAloneFromMs on
    double residentMiB = 0;
    int threads = 0;
    double shownPerSecond = 0;
    long long drops = 0;
    int stalls = -1;  // the client only
    long long longestStall = -1;
    bool ok = false;
    // Share of a core per thread name over the same seconds, and the X server's share meanwhile.
    std::map<QString, double> stages;
    double serverCore = 0;
};

// The virtual X server both programs draw through: its processor time is part of each one's cost.
qint64 g_serverPid = 0;

// What each thread name and the X server used between two moments, as a share of a core.
class StageClock {
public:
    explicit StageClock(qint64 pid)
        : pid_(pid), threads_(threadCpuByName(pid)), server_(sampleProcess(g_serverPid).cpuSeconds) {}
    void finish(Run& r, double span) const {
        for (const auto& [name, seconds] : threadCpuByName(pid_)) {
            const auto before = threads_.find(name);
            const double used = seconds - (before == threads_.end() ? 0 : before->second);
            if (used > 0) r.stages[name] = used / span;
        }
        r.serverCore = (sampleProcess(g_serverPid).cpuSeconds - server_) / span;
    }

private:
    qint64 pid_;
    std::map<QString, double> threads_;
    double server_;
};

QProcessEnvironment displayEnv(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("KAVORO_TEST", "1");
    return env;
}

// The program that plays for the client: this one, or another build of it (KAVORO_BENCH_CLIENT) to
// compare two versions of the player against the same peer.
QString clientProgram() {
    const QString other = qEnvironmentVariable("KAVORO_BENCH_CLIENT");
    return other.isEmpty() ? QCoreApplication::applicationFilePath() : other;
}

Run runClient(const QString& display, const QString& url) {
    Run r;
    QProcess p;
    p.setProcessEnvironment(displayEnv(display));
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(clientProgram(), {"--play", url, QString::number(kPlaySeconds)});
    if (!p.waitForStarted() || !waitForLine(p, "READY", 30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    const ProcessSample first = sampleProcess(p.processId());
    const StageClock stages(p.processId());
    ProcessSample last = first;
    std::optional<QByteArray> result;
    // Sampled just before the end line, so that both ends of the span are the same seconds of video.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kVideoAloneFromMs) QThread::msleep(20);
    const ProcessSample alone = sampleProcess(p.processId());
    const double aloneFrom = t.elapsed() / 1000.0;
    while (t.elapsed() < (kPlaySeconds - 1) * 1000) QThread::msleep(100);
    last = sampleProcess(p.processId());
    const double span = t.elapsed() / 1000.0;
    stages.finish(r, span);
    result = waitForLine(p, "RESULT", 30000);
    p.kill();
    p.waitForFinished();
    if (!result) return r;
    r.corePerVideoSecond = (last.cpuSeconds - first.cpuSeconds) / span;
    r.videoAloneCore = (last.cpuSeconds - alone.cpuSeconds) / (span - aloneFrom);
    r.residentMiB = last.residentMiB;
    r.threads = last.threads;
    r.shownPerSecond = double(field(*result, "drawn")) / kPlaySeconds;
    r.drops = field(*result, "decoder_drops") + field(*result, "output_drops");
    r.stalls = int(field(*result, "stalls"));
    r.longestStall = field(*result, "longest");
    r.ok = true;
    return r;
}

// One of mpv's video outputs, as its options select it.
struct MpvOutput {
    QString name;  // as mpv names it in its "VO: [name]" line
    QStringList options;
};

// The outputs mpv may draw with on an X display: each is tried, and the peer is the one that costs
// the least CPU on this machine (a user with no GPU picks the cheap one; mpv's own default order may
// end on a dearer one).
QList<MpvOutput> mpvOutputs() {
    return {{"x11", {"--vo=x11"}},
            {"xv", {"--vo=xv"}},
            {"sdl", {"--vo=sdl"}},
            {"gpu", {"--vo=gpu", "--gpu-context=x11egl"}},
            {"gpu-next", {"--vo=gpu-next", "--gpu-context=x11egl"}}};
}

QStringList mpvArgs(const MpvOutput& output, const QStringList& extra, const QString& url) {
    return QStringList{"--no-config",         "--ao=null",          "--hwdec=no",
                       "--geometry=1280x720", "--no-audio-display", "--term-playing-msg=PLAYING"} +
        output.options + extra + QStringList{url};
}

Run runMpv(const QString& display, const QString& mpv, const MpvOutput& output, const QString& url,
           int seconds = kPlaySeconds) {
    Run r;
    QProcess p;
    p.setProcessEnvironment(displayEnv(display));
    p.setProcessChannelMode(QProcess::MergedChannels);  // its messages and status line, in order
    p.start(mpv,
            mpvArgs(output,
                    {"--term-status-msg=STAT est=${=estimated-frame-number} decoder_drops=${=frame-drop-count} "
                     "output_drops=${=vo-drop-frame-count}"},
                    url));
    QByteArray opening;
    if (!p.waitForStarted() || !waitForLine(p, "PLAYING", 30000, &opening)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // The file is loaded; the first frame follows within a few milliseconds.
    const ProcessSample first = sampleProcess(p.processId());
    const StageClock stages(p.processId());
    QElapsedTimer t;
    t.start();
    QByteArray lastStat;
    QByteArray buffer;
    QByteArray all = opening;
    auto readStats = [&] {
        const QByteArray more = p.readAll();
        if (all.size() < 65536) all += more;
        buffer += more;
        buffer.replace('\r', '\n');
        const QList<QByteArray> lines = buffer.split('\n');
        // The status line comes after a terminal control sequence.
        for (const QByteArray& line : lines)
            if (const int at = line.indexOf("STAT est="); at >= 0 && line.contains("output_drops="))
                lastStat = line.mid(at);
        buffer = lines.last();
    };
    long long estAtStart = -1;
    std::optional<ProcessSample> alone;
    double aloneFrom = 0;
    while (t.elapsed() < seconds * 1000) {
        p.waitForReadyRead(20);
        readStats();
        if (estAtStart < 0 && !lastStat.isEmpty()) estAtStart = field(lastStat, "est");
        if (!alone && t.elapsed() >= kVideoAloneFromMs) {
            alone = sampleProcess(p.processId());
            aloneFrom = t.elapsed() / 1000.0;
        }
    }
    const ProcessSample last = sampleProcess(p.processId());
    const double span = t.elapsed() / 1000.0;
    stages.finish(r, span);
    readStats();
    p.kill();
    p.waitForFinished();
    // An output that could not open leaves mpv playing without a picture.
    if (lastStat.isEmpty() || !all.contains("VO: [" + output.name.toUtf8() + "]")) return r;
    r.corePerVideoSecond = (last.cpuSeconds - first.cpuSeconds) / span;
    if (alone) r.videoAloneCore = (last.cpuSeconds - alone->cpuSeconds) / (span - aloneFrom);
    r.residentMiB = last.residentMiB;
    r.threads = last.threads;
    const long long drops = field(lastStat, "decoder_drops") + field(lastStat, "output_drops");
    r.shownPerSecond = double(field(lastStat, "est") - std::max(0LL, estAtStart) - drops) / span;
    r.drops = drops;
    r.ok = true;
    return r;
}

double median(const std::vector<double>& v) { return medianOf(v); }

// Each of mpv's outputs plays the file once for a few seconds; the working one with the lowest CPU is
// the peer of every figure of that file. Prints what each output cost.
std::optional<MpvOutput> cheapestMpvOutput(const char* name, const QString& display, const QString& mpv,
                                           const QString& url) {
    constexpr int kTrySeconds = 5;
    std::optional<MpvOutput> best;
    double bestCpu = 0;
    for (const MpvOutput& output : mpvOutputs()) {
        const Run m = runMpv(display, mpv, output, url, kTrySeconds);
        if (!m.ok) {
            std::printf("%-8s mpv --vo=%s: does not open here\n", name, qPrintable(output.name));
            continue;
        }
        std::printf("%-8s mpv --vo=%-8s cpu/video-s %5.1f%% resident %.0f MiB shown/s %.1f drops %lld | load %.1f\n",
                    name, qPrintable(output.name), m.corePerVideoSecond * 100, m.residentMiB, m.shownPerSecond, m.drops,
                    loadAverage());
        if (!best || m.corePerVideoSecond < bestCpu) {
            best = output;
            bestCpu = m.corePerVideoSecond;
        }
    }
    if (best) std::printf("%-8s peer: mpv --vo=%s (the cheapest by CPU)\n", name, qPrintable(best->name));
    std::fflush(stdout);
    return best;
}

void reportPlayback(const char* name, const QString& display, const QString& mpv, const MpvOutput& peer,
                    const QString& url) {
    const std::string label = std::string(name) + " ";
    const std::string peerName = "mpv " + peer.name.toStdString();
    PeerSeries cpu(label + "cpu/video-s", "%", peerName);
    PeerSeries alone(label + "cpu/video-s, video alone", "%", peerName);
    PeerSeries resident(label + "resident", "MiB", peerName);
    PeerSeries shown(label + "shown/s", "frames", peerName);
    std::vector<double> stalls, longest, drops, threads;
    std::map<QString, std::vector<double>> clientStages, mpvStages;
    PeerSeries server(label + "X server cpu/video-s", "%", peerName);
    for (int round = 0; round < kRounds; ++round) {
        Run o, m;
        const double load = loadAverage();
        for (int place = 0; place < 2; ++place) {
            if (rotatedWay(round, place, 2) == 0)
                o = runClient(display, url);
            else
                m = runMpv(display, mpv, peer, url);
        }
        if (!o.ok || !m.ok) {
            std::printf("%s: round %d failed (client %s, mpv %s)\n", name, round + 1, o.ok ? "ok" : "failed",
                        m.ok ? "ok" : "failed");
            continue;
        }
        std::printf("%-8s round %d: cpu client %.1f%% mpv %.1f%% (video alone: client %.1f%% mpv %.1f%%) | resident "
                    "client %.0f mpv %.0f MiB | load %.1f\n",
                    name, round + 1, o.corePerVideoSecond * 100, m.corePerVideoSecond * 100, o.videoAloneCore * 100,
                    m.videoAloneCore * 100, o.residentMiB, m.residentMiB, load);
        cpu.add(o.corePerVideoSecond * 100, m.corePerVideoSecond * 100, load);
        alone.add(o.videoAloneCore * 100, m.videoAloneCore * 100, load);
        server.add(o.serverCore * 100, m.serverCore * 100, load);
        for (const auto& [stage, core] : o.stages) clientStages[stage].push_back(core * 100);
        for (const auto& [stage, core] : m.stages) mpvStages[stage].push_back(core * 100);
        resident.add(o.residentMiB, m.residentMiB, load);
        shown.add(o.shownPerSecond, m.shownPerSecond, load);
        stalls.push_back(o.stalls);
        longest.push_back(double(o.longestStall));
        drops.push_back(double(o.drops));
        threads.push_back(o.threads);
    }
    if (stalls.empty()) return;
    cpu.print();
    alone.print();
    server.print();
    resident.print();
    shown.print();
    // Where each one's time goes, by thread: the client's video thread draws (scales and converts) each
    // picture into memory, its window's thread copies it into the window and composes the controls over
    // it, the X server puts it on the screen; mpv's video output thread does the first and the last.
    const auto printStages = [name](const char* who, const std::map<QString, std::vector<double>>& stages) {
        std::vector<std::pair<double, QString>> byCost;
        for (const auto& [stage, cores] : stages) byCost.push_back({medianOf(cores), stage});
        std::sort(byCost.rbegin(), byCost.rend());
        std::printf("%-8s %s by thread (cpu/video-s, median):", name, who);
        for (size_t i = 0; i < byCost.size() && i < 8; ++i)
            if (byCost[i].first >= 0.1) std::printf(" %s %.1f%%", qPrintable(byCost[i].second), byCost[i].first);
        std::printf("\n");
    };
    printStages("client", clientStages);
    printStages(qPrintable(QString::fromStdString(peerName)), mpvStages);
    std::printf("%-8s client alone: stalls>50ms median %.0f (longest %.0f ms) | drops %.0f | threads %.0f | "
                "load %.1f\n",
                name, median(stalls), *std::max_element(longest.begin(), longest.end()), median(drops), median(threads),
                loadAverage());
    std::fflush(stdout);
}

// Resident memory in anonymous pages (heap, stacks, buffers) and in mapped files (libraries), MiB.
struct ResidentSplit {
    double anonMiB = 0;
    double fileMiB = 0;
};

ResidentSplit residentSplit(qint64 pid) {
    ResidentSplit out;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        if (parts[0] == "RssAnon:") out.anonMiB = parts[1].toDouble() / 1024;
        if (parts[0] == "RssFile:" || parts[0] == "RssShmem:") out.fileMiB += parts[1].toDouble() / 1024;
    }
    return out;
}

// Two programs side by side: one that plays for 3 s and closes the player, and one that never opens it
// (so never loads the engine's library, as the client starts). Sampled once every start-up thread has
// ended (Qt's pool keeps an idle thread for 30 s).
void reportIdleAfterClose(const QString& display, const QString& url) {
    constexpr int kIdleSeconds = 20;
    constexpr int kSettledAfterStartMs = 32000;
    QProcess opened, never;
    for (QProcess* p : {&opened, &never}) {
        p->setProcessEnvironment(displayEnv(display));
        p->setStandardErrorFile(QProcess::nullDevice());
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    opened.start(clientProgram(), {"--idle", url, "3"});
    never.start(clientProgram(), {"--idle", "", "0"});
    const bool up = opened.waitForStarted() && never.waitForStarted() && waitForLine(opened, "CLOSED", 60000) &&
        waitForLine(never, "CLOSED", 30000);
    if (up) {
        QThread::msleep(std::max<qint64>(3000, kSettledAfterStartMs - sinceStart.elapsed()));
        const ProcessSample o0 = sampleProcess(opened.processId()), n0 = sampleProcess(never.processId());
        QThread::msleep(kIdleSeconds * 1000);
        const ProcessSample o1 = sampleProcess(opened.processId()), n1 = sampleProcess(never.processId());
        const ResidentSplit os = residentSplit(opened.processId()), ns = residentSplit(never.processId());
        const double oc = (o1.cpuSeconds - o0.cpuSeconds) / kIdleSeconds;
        const double nc = (n1.cpuSeconds - n0.cpuSeconds) / kIdleSeconds;
        std::printf("idle after one open and close (%d s), against a client that never opened it: cpu opened %.2f%% "
                    "never %.2f%% | resident opened %.0f MiB (heap %.0f, files %.0f) never %.0f MiB (heap %.0f, "
                    "files %.0f) ratio %.2f | threads opened %d never %d ratio %.2f | load %.1f\n",
                    kIdleSeconds, oc * 100, nc * 100, o1.residentMiB, os.anonMiB, os.fileMiB, n1.residentMiB,
                    ns.anonMiB, ns.fileMiB, o1.residentMiB / std::max(1.0, n1.residentMiB), o1.threads, n1.threads,
                    double(o1.threads) / std::max(1, n1.threads), loadAverage());
    } else {
        std::printf("idle after one open and close: a program did not come up\n");
    }
    for (QProcess* p : {&opened, &never}) {
        p->kill();
        p->waitForFinished();
    }
}

// Three programs with the client's pages and services, over interleaved rounds (the order they start in
// turned every round): one opens a title page (which loads the engine's library) and leaves it without a
// play, one does the same with the page's library load held off, one never opens a page; each reports its
// memory once the release interval after the visit has passed. The fair peer of what the engine leaves is
// the same page with no library load: the page's pictures and heap are the page's, whether or not the
// engine was loaded. The page's own share is that program against the one that never opened a page.
void reportIdleAfterTitleVisit(const QString& display) {
    const QStringList visits = {"library", "page", "none"};
    PeerSeries engineShare("home after a title page, resident", "MiB", "same page, no library");
    PeerSeries engineHeap("home after a title page, heap", "MiB", "same page, no library");
    PeerSeries engineFiles("home after a title page, files", "MiB", "same page, no library");
    PeerSeries engineProportional("home after a title page, share", "MiB", "same page, no library");
    PeerSeries pageShare("the page's own, resident", "MiB", "never opened a page");
    PeerSeries pageHeap("the page's own, heap", "MiB", "never opened a page");
    std::vector<double> before, onPage, handedBack;
    const auto num = [](const QByteArray& line, const char* name) {
        for (const QByteArray& part : line.split(' '))
            if (part.startsWith(QByteArray(name) + '=')) return part.mid(int(strlen(name)) + 1).toDouble();
        return -1.0;
    };
    for (int round = 0; round < kRounds; ++round) {
        const double load = loadAverage();
        std::vector<std::unique_ptr<QProcess>> programs(visits.size());
        for (int place = 0; place < visits.size(); ++place) {
            const int way = rotatedWay(round, place, int(visits.size()));
            programs[way] = std::make_unique<QProcess>();
            programs[way]->setProcessEnvironment(displayEnv(display));
            programs[way]->setStandardErrorFile(QProcess::nullDevice());
            programs[way]->start(clientProgram(), {"--title-visit", visits[way]});
        }
        std::vector<QByteArray> lines;
        for (auto& p : programs)
            if (const auto line = p->waitForStarted() ? waitForLine(*p, "VISIT", 90000) : std::nullopt)
                lines.push_back(*line);
        for (auto& p : programs) {
            p->kill();
            p->waitForFinished();
        }
        if (lines.size() != programs.size()) {
            std::printf("home after a title page: round %d, a program did not report\n", round + 1);
            continue;
        }
        const QByteArray &library = lines[0], &page = lines[1], &none = lines[2];
        std::printf("home after a title page, round %d: with the library %.0f MiB (heap %.0f, files %.0f, share "
                    "%.0f) | same page, no library %.0f (heap %.0f, files %.0f, share %.0f) | never opened one %.0f "
                    "(heap %.0f, files %.0f, share %.0f) | load %.1f\n",
                    round + 1, num(library, "after"), num(library, "after_heap"), num(library, "after_files"),
                    num(library, "after_share"), num(page, "after"), num(page, "after_heap"), num(page, "after_files"),
                    num(page, "after_share"), num(none, "after"), num(none, "after_heap"), num(none, "after_files"),
                    num(none, "after_share"), load);
        engineShare.add(num(library, "after"), num(page, "after"), load);
        engineHeap.add(num(library, "after_heap"), num(page, "after_heap"), load);
        engineFiles.add(num(library, "after_files"), num(page, "after_files"), load);
        engineProportional.add(num(library, "after_share"), num(page, "after_share"), load);
        pageShare.add(num(page, "after"), num(none, "after"), load);
        pageHeap.add(num(page, "after_heap"), num(none, "after_heap"), load);
        before.push_back(num(library, "before"));
        onPage.push_back(num(library, "title"));
        handedBack.push_back(num(library, "handed_back"));
    }
    if (engineShare.rounds() == 0) return;
    std::printf("title page left without a play, with the library: at home before %.0f MiB, on the page %.0f "
                "(medians; %.0f MiB of mappings handed back)\n",
                medianOf(before), medianOf(onPage), medianOf(handedBack));
    for (const PeerSeries* series :
         {&engineShare, &engineHeap, &engineFiles, &engineProportional, &pageShare, &pageHeap})
        series->print();
}

// Reads every line starting with one of `prefixes` until the program ends or `count` were read.
QList<QByteArray> readLines(QProcess& p, const QList<QByteArray>& prefixes, int count, int timeoutMs) {
    QList<QByteArray> found;
    QByteArray buffer;
    QElapsedTimer t;
    t.start();
    while (found.size() < count && t.elapsed() < timeoutMs) {
        if (!p.waitForReadyRead(200) && p.state() == QProcess::NotRunning) break;
        buffer += p.readAll();
        const int end = buffer.lastIndexOf('\n');
        if (end < 0) continue;
        for (const QByteArray& line : buffer.left(end).split('\n'))
            for (const QByteArray& prefix : prefixes)
                if (line.startsWith(prefix)) found.append(line);
        buffer = buffer.mid(end + 1);
    }
    return found;
}

// mpv's own seeks on the same file: each absolute seek sent over its input socket, timed to its
// playback-restart event (the new frame shown after the seek), between the same seconds of playing;
// then paused, as the client's.
struct MpvSeekTimes {
    std::vector<double> playing, paused;
};

MpvSeekTimes mpvSeeks(const QString& display, const QString& mpv, const MpvOutput& output, const QString& url) {
    MpvSeekTimes seeks;
    const QString socketPath = QDir::temp().filePath(QStringLiteral("bench-playback-mpv-%1").arg(getpid()));
    QProcess p;
    p.setProcessEnvironment(displayEnv(display));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(mpv, mpvArgs(output, {"--input-ipc-server=" + socketPath}, url));
    if (p.waitForStarted() && waitForLine(p, "PLAYING", 30000)) {
        QLocalSocket socket;
        for (int i = 0; i < 50 && socket.state() != QLocalSocket::ConnectedState; ++i) {
            socket.connectToServer(socketPath);
            if (!socket.waitForConnected(100)) QThread::msleep(100);
        }
        QThread::msleep(1000);
        socket.readAll();
        const auto timeSeeks = [&](bool paused, std::vector<double>* out) {
            for (int target : kSeekTargets) {
                QThread::msleep(paused ? 300 : 700);
                socket.readAll();
                QElapsedTimer t;
                t.start();
                socket.write(QStringLiteral("{\"command\":[\"seek\",\"%1\",\"absolute\"]}\n").arg(target).toUtf8());
                socket.flush();
                QByteArray buffer;
                bool restarted = false;
                while (!restarted && t.elapsed() < 5000) {
                    if (!socket.waitForReadyRead(100)) continue;
                    buffer += socket.readAll();
                    restarted = buffer.contains("\"playback-restart\"");
                }
                if (restarted) out->push_back(t.nsecsElapsed() / 1e6);
            }
        };
        timeSeeks(false, &seeks.playing);
        socket.write("{\"command\":[\"set_property\",\"pause\",true]}\n");
        socket.flush();
        socket.waitForReadyRead(1000);
        timeSeeks(true, &seeks.paused);
    }
    p.kill();
    p.waitForFinished();
    QFile::remove(socketPath);
    return seeks;
}

// The first open is once per program: kOpenRuns programs each open the player kOpens times, and the
// median first open is set against the median later one (one program's pair swings with the load).
constexpr int kOpenRuns = 5;

// Each program's seeks are set against mpv's on the same file in the same round, the order turned
// every round.
void reportOpensAndSeeks(const char* name, const QString& display, const QString& mpv, const MpvOutput& peer,
                         const QString& url) {
    std::vector<double> firsts, later;
    long long firstStalls = 0, firstLongest = 0, openStalls = 0, openLongest = 0, leaveStalls = 0, leaveLongest = 0;
    long long titleStalls = 0, titleLongest = 0;
    PeerSeries seeks(std::string(name) + " seek to new picture", "ms", "mpv " + peer.name.toStdString());
    PeerSeries pausedSeeks(std::string(name) + " paused seek to new picture", "ms", "mpv " + peer.name.toStdString());
    for (int run = 0; run < kOpenRuns; ++run) {
        const double load = loadAverage();
        MpvSeekTimes theirs;
        if (rotatedWay(run, 0, 2) == 1) theirs = mpvSeeks(display, mpv, peer, url);
        QProcess p;
        p.setProcessEnvironment(displayEnv(display));
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(clientProgram(), {"--opens", url});
        const QList<QByteArray> lines = p.waitForStarted()
            ? readLines(p, {"TITLE ", "OPEN ", "SEEKS ", "PAUSED_SEEKS "}, kOpens + 3, 180000)
            : QList<QByteArray>{};
        QList<QByteArray> opens, seekLine, pausedLine;
        for (const QByteArray& line : lines) {
            if (line.startsWith("TITLE ")) {
                titleStalls += field(line, "stalls");
                titleLongest = std::max(titleLongest, field(line, "longest"));
                continue;
            }
            (line.startsWith("OPEN ") ? opens : line.startsWith("SEEKS ") ? seekLine : pausedLine).append(line);
        }
        p.kill();
        p.waitForFinished();
        if (opens.size() < kOpens) {
            std::printf("%-8s opens: the client did not finish its opens\n", name);
            return;
        }
        if (rotatedWay(run, 0, 2) == 0) theirs = mpvSeeks(display, mpv, peer, url);
        for (auto [kind, line, peerTimes, series] :
             {std::tuple{"seeks", &seekLine, &theirs.playing, &seeks},
              std::tuple{"paused seeks", &pausedLine, &theirs.paused, &pausedSeeks}}) {
            if (line->isEmpty() || field(line->back(), "count") <= 0 || peerTimes->empty()) {
                std::printf("%-8s round %d %s: a side reported none\n", name, run + 1, kind);
                continue;
            }
            const double ours = field(line->back(), "median_us") / 1000.0;
            series->add(ours, median(*peerTimes), load);
            std::printf("%-8s round %d %s: client median %.1f ms (max %.1f) mpv median %.1f ms (max %.1f) | "
                        "load %.1f\n",
                        name, run + 1, kind, ours, field(line->back(), "max_us") / 1000.0, median(*peerTimes),
                        *std::max_element(peerTimes->begin(), peerTimes->end()), load);
        }
        for (const QByteArray& line : opens) {
            (field(line, "n") > 1 ? later : firsts).push_back(double(field(line, "first_frame_ms")));
            openStalls += field(line, "stalls");
            openLongest = std::max(openLongest, field(line, "longest"));
            leaveStalls += field(line, "leave_stalls");
            leaveLongest = std::max(leaveLongest, field(line, "leave_longest"));
        }
        firstStalls += field(opens.front(), "stalls");
        firstLongest = std::max(firstLongest, field(opens.front(), "longest"));
    }
    std::printf("%-8s opens press-to-picture over %d programs: first median %.0f ms (stalls>50ms %lld, longest %lld "
                "ms) later median %.0f ms ratio %.2f | stalls>50ms over %d opens %lld (longest %lld ms) | leaving: "
                "stalls>50ms %lld, longest block %lld ms | title page, loading the library: stalls>50ms %lld "
                "(longest %lld ms) | load %.1f\n",
                name, kOpenRuns, median(firsts), firstStalls, firstLongest, median(later),
                median(firsts) / std::max(1.0, median(later)), kOpenRuns * kOpens, openStalls, openLongest, leaveStalls,
                leaveLongest, titleStalls, titleLongest, loadAverage());
    seeks.print();
    pausedSeeks.print();
}

// A 1080p H.264 clip at 30 frames a second, made once into the build folder.
QString makeClip(const QString& ffmpeg) {
    const QString path = QDir(QStringLiteral(KAVORO_BENCH_DIR)).filePath("clip-1080p30.mp4");
    if (QFileInfo(path).size() > 0) return path;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ffmpeg,
            {"-y",
             "-loglevel",
             "error",
             "-f",
             "lavfi",
             "-i",
             "testsrc2=size=1920x1080:rate=30",
             "-f",
             "lavfi",
             "-i",
             "sine=frequency=440",
             "-t",
             "20",
             "-c:v",
             "libx264",
             "-preset",
             "veryfast",
             "-pix_fmt",
             "yuv420p",
             "-c:a",
             "aac",
             path});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) return {};
    return path;
}

// `series` names one series to run ("playback", "opens" or "idle"); empty runs them all.
int measure(const QByteArray& series) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    const QString mpv = QStandardPaths::findExecutable("mpv");
    const QString sample = QStringLiteral(KAVORO_SAMPLE_VIDEO);
    if (xvfb.isEmpty() || ffmpeg.isEmpty() || mpv.isEmpty() || !QFileInfo::exists(sample)) {
        std::printf("bench_playback skipped: needs Xvfb, ffmpeg, mpv and the generated sample video (%s%s%s%s)\n",
                    xvfb.isEmpty() ? "no Xvfb " : "", ffmpeg.isEmpty() ? "no ffmpeg " : "",
                    mpv.isEmpty() ? "no mpv " : "", QFileInfo::exists(sample) ? "" : "no sample video");
        return 0;
    }
    const QString clip = makeClip(ffmpeg);
    if (clip.isEmpty()) {
        std::printf("bench_playback skipped: ffmpeg could not make the 1080p clip\n");
        return 0;
    }
    // One virtual X server for every program; it tells its display number on a pipe.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        std::printf("bench_playback skipped: Xvfb did not start\n");
        return 0;
    }
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readAll().trimmed());
    g_serverPid = server.processId();
    // Both players stream the files over loopback http, as the client plays every link.
    httplib::Server http;
    http.set_mount_point("/sample", QFileInfo(sample).absolutePath().toStdString());
    http.set_mount_point("/clip", QFileInfo(clip).absolutePath().toStdString());
    const int port = http.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { http.listen_after_bind(); });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QByteArray way = qgetenv("KAVORO_BENCH_VIDEO");
    std::printf(
        "bench_playback: %d s of playback per run, %d interleaved rounds, medians; display %s; video drawn %s\n",
        kPlaySeconds, kRounds, qPrintable(display), way.isEmpty() ? "as the machine decides" : way.constData());
    const QString sampleUrl = base + "/sample/" + QFileInfo(sample).fileName();
    const QString clipUrl = base + "/clip/" + QFileInfo(clip).fileName();
    auto runs = [&](const char* name) { return series.isEmpty() || series == name; };
    if (runs("playback") || runs("opens")) {
        for (const auto& [name, url] : {std::pair{"sample", sampleUrl}, std::pair{"1080p30", clipUrl}}) {
            const std::optional<MpvOutput> peer = cheapestMpvOutput(name, display, mpv, url);
            if (!peer) {
                std::printf("%-8s no output of mpv opens here\n", name);
                continue;
            }
            if (runs("playback")) reportPlayback(name, display, mpv, *peer, url);
            if (runs("opens")) reportOpensAndSeeks(name, display, mpv, *peer, url);
        }
    }
    if (runs("idle")) {
        reportIdleAfterClose(display, clipUrl);
        reportIdleAfterTitleVisit(display);
    }
    http.stop();
    serving.join();
    server.kill();
    server.waitForFinished();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--play" || mode == "--idle" || mode == "--opens" || mode == "--title-visit") {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");  // libmpv needs it
        const QString url = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        const int seconds = argc > 3 ? std::atoi(argv[3]) : kPlaySeconds;
        // KAVORO_BENCH_VIDEO=opengl, =memory (drawn as the window paints) or =ahead (drawn on the renderer's
        // thread before it) fixes the way the video is drawn; by default the machine decides.
        StallWatchdog::startFromEnvironment();
        const QByteArray way = qgetenv("KAVORO_BENCH_VIDEO");
        if (way == "opengl") player::videoRenderChoice().way = player::VideoRenderChoice::Way::openGl;
        if (way == "memory") player::videoRenderChoice().way = player::VideoRenderChoice::Way::inMemory;
        if (way == "ahead") player::videoRenderChoice().way = player::VideoRenderChoice::Way::inMemoryAhead;
        if (mode == "--opens") return opensChild(url);
        if (mode == "--title-visit")
            return titleVisitChild(url == "library"    ? TitleVisit::withLibrary
                                       : url == "page" ? TitleVisit::withoutLibrary
                                                       : TitleVisit::none);
        if (mode == "--idle") return idleChild(url, seconds);
        return playChild(url, seconds);
    }
    QCoreApplication app(argc, argv);
    return measure(mode);
}
