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

// A start that downloads nothing never opens the transfer library and the thirty behind it: the
// first download opens them.
TEST(ClientStartLibraries, StartThatDownloadsNothingNeverMapsTheTransferLibrary) {
    FakeService service;
    ASSERT_GT(service.start(), 0);
    QTemporaryDir profile;
    ClientProcess client(profile.path(), service);
    // The home tab asks for its rails once the start-up, the download manager's among it, is done.
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/api/v2/api_top_weekly.php").empty(); }, 30000))
        << client.output().toStdString();
    const QByteArray maps = mappedFiles(client.process().processId());
    ASSERT_TRUE(maps.contains("libQt6Widgets")) << "the program's map was not read";
    EXPECT_FALSE(maps.contains("libcurl")) << maps.toStdString();
    service.stop();
}

// Browsing never opens the media engine's library and the hundred behind it: a page offering to play
// opens it.
TEST(ClientStartLibraries, StartThatPlaysNothingNeverMapsTheMediaEngine) {
    FakeService service;
    ASSERT_GT(service.start(), 0);
    QTemporaryDir profile;
    ClientProcess client(profile.path(), service);
    // The home tab's posters are asked for once its rails are drawn.
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/api/v2/api_top_weekly.php").empty(); }, 30000))
        << client.output().toStdString();
    pumpEvents(1000);
    const QByteArray maps = mappedFiles(client.process().processId());
    ASSERT_TRUE(maps.contains("libQt6Widgets")) << "the program's map was not read";
    EXPECT_FALSE(maps.contains("libmpv")) << maps.toStdString();
    service.stop();
}

}  // namespace
