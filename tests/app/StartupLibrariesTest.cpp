#include "ClientProcess.h"
#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The shared libraries a running program has mapped, as the kernel lists them.
QByteArray mappedFiles(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// The files the real client program has mapped once its home tab asked for its rails (the start-up,
// the download manager's among it, is done) and, with `drawn`, once it asked for their posters too.
QByteArray mappedOnTheHomeTab(bool drawn) {
    FakeService service;
    EXPECT_GT(service.start(), 0);
    QTemporaryDir profile;
    ClientProcess client(profile.path(), service);
    EXPECT_TRUE(waitUntil([&] { return !service.requestsTo("/api/v2/api_top_weekly.php").empty(); }, 30000))
        << client.output().toStdString();
    const auto askedForPosters = [&] {
        for (const RecordedRequest& r : service.requests())
            if (r.path.rfind("/media/posters/", 0) == 0) return true;
        return false;
    };
    if (drawn) {
        EXPECT_TRUE(waitUntil(askedForPosters, 30000)) << client.output().toStdString();
    }
    const QByteArray maps = mappedFiles(client.process().processId());
    EXPECT_TRUE(maps.contains("libQt6Widgets")) << "the program's map was not read";
    service.stop();
    return maps;
}

// A start that downloads nothing never opens the transfer library and the thirty behind it: the
// first download opens them.
TEST(ClientStartLibraries, StartThatDownloadsNothingNeverMapsTheTransferLibrary) {
    const QByteArray maps = mappedOnTheHomeTab(false);
    EXPECT_FALSE(maps.contains("libcurl")) << maps.toStdString();
}

// Browsing never opens the media engine's library and the hundred behind it: a page offering to play
// opens it.
TEST(ClientStartLibraries, StartThatPlaysNothingNeverMapsTheMediaEngine) {
    const QByteArray maps = mappedOnTheHomeTab(true);
    EXPECT_FALSE(maps.contains("libmpv")) << maps.toStdString();
}

}  // namespace
