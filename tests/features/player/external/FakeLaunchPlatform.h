/*
 * Stands in for the file system, process starter and URL opener that the launch services use. Fill
 * `existing` and `unreadable` before calling `platform()`, which copies them; `processes` and
 * `urls` are shared, so their settings can change later and their records can be read after each
 * launch.
 */
#pragma once

#include "features/player/external/LaunchPlatform.h"

#include <memory>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// Platform pieces for the launch tests: a file system of named paths, a process
// starter that records every start and starts only known programs, and a URL
// launcher that records what it was asked to open.
struct FakeLaunchPlatform {
    struct Start {
        QString program;
        QStringList arguments;
    };

    class Processes : public player::ProcessStarter {
    public:
        QFuture<player::ProcessStartOutcome> start(const QString& program, const QStringList& arguments) override {
            // Recorded before the outcome is decided, so failed and throwing starts appear in
            // `starts` too, in call order.
            starts.push_back({program, arguments});
            // Throws from the call itself instead of returning a failed future, so callers must
            // guard the call as well as its result. A program in both sets throws.
            if (throwing.contains(program)) throw std::runtime_error("access denied");
            return QtFuture::makeReadyFuture(runnable.contains(program) ? player::ProcessStartOutcome::started
                                                                        : player::ProcessStartOutcome::cannotRun);
        }
        QSet<QString> runnable;
        QSet<QString> throwing;
        std::vector<Start> starts;
    };

    class Urls : public player::ExternalUrlOpener {
    public:
        QFuture<bool> openExternally(const QUrl& url) override {
            // Noted before throwing or refusing, so the list counts attempts, not successes.
            opened.append(url.toString());
            if (throws) throw std::runtime_error("no handler");
            return QtFuture::makeReadyFuture(accepts);
        }
        bool accepts = true;
        bool throws = false;
        QStringList opened;
    };

    explicit FakeLaunchPlatform(player::HostSystem system = player::HostSystem::windows) : system(system) {}

    player::LaunchPlatform platform() {
        player::LaunchPlatform p;
        p.system = system;
        auto files = existing;
        auto broken = unreadable;
        // Captures copies rather than `this`, so the returned platform stays usable after the fake
        // is gone. The unreadable check comes first: a path in both sets throws.
        p.fileExists = [files, broken](const QString& path) {
            if (broken.contains(path)) throw std::runtime_error("permission denied");
            return files.contains(path);
        };
        p.processes = processes;
        p.urls = urls;
        return p;
    }

    player::HostSystem system;
    QSet<QString> existing;
    QSet<QString> unreadable;
    // Shared ownership lets the test and the service work on one object.
    std::shared_ptr<Processes> processes = std::make_shared<Processes>();
    std::shared_ptr<Urls> urls = std::make_shared<Urls>();
};
