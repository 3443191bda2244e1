/*
 * Runs an UpdateService over a real HTTP client against a local fake service and checks which
 * releases it offers, how it stores installers and when it launches them. Each test first scripts
 * the fake's answer through fs.data or a route override, then calls the service and waits on the
 * returned future. waitForFuture only waits; a failed call shows its exception when
 * waitForFinished is called afterwards. The last two tests need no service and call the platform's
 * signature verifier and folder preparation directly.
 */
#include "app/UpdateService.h"
#include "app/CodeSignatureVerifier.h"
#include "app/InstallerDownloader.h"
#include "app/UpdateApi.h"
#include "core/HttpClient.h"
#include "core/RemoteConfig.h"
#include "FakeService.h"
#include "StartupTestFakes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using nlohmann::json;

namespace {

// The status defaults to 200, so a case that passes only a body tests how the body is read, not
// how an HTTP error is handled.
RouteOverride answer(std::string body, int status = 200) {
    RouteOverride o;
    o.status = status;
    o.body = std::move(body);
    return o;
}

class UpdateServiceTest : public ::testing::Test {
protected:
    // The fake has to be running before its base URL is read, and the API is built on the client,
    // so the steps depend on their order.
    void SetUp() override {
        ASSERT_GT(fs.start(), 0);
        setApiBaseUrl(QString::fromStdString(fs.baseUrl()));
        client = createHttpClient();
        api = std::make_unique<UpdateApi>(*client);
        // Only the name is chosen here. The folder does not exist yet, so tests also see whether
        // the service creates it.
        folder = dir.path() + "/private";
    }
    void TearDown() override {
        // Closing the client's kept-alive connections lets the service stop at once.
        api.reset();
        client.reset();
        fs.stop();
        // The base URL was set through a free function and not on the fixture, so it is put back
        // for the tests that run later.
        resetRemoteConfigToBuiltIn();
    }

    // Each call points verifier and launcher at the fakes of the service just made. After a second
    // call, checks on launcher->opened concern the newer service only. The fakes go into the
    // service with the platform, so keep the service alive while using them.
    std::unique_ptr<UpdateService> makeService(bool accept = true, int stallMs = 5000) {
        UpdatePlatform platform = fakeUpdatePlatform(accept, verifier, launcher);
        platform.installerFolder = folder;
        platform.trustedPublisher = "Kavoro Test Publisher";
        platform.stallTimeoutMs = stallMs;
        return std::make_unique<UpdateService>(*api, std::move(platform));
    }

    // An empty path announces an empty download address instead of the fake's base URL, which is
    // how a release without an installer is expressed.
    void announce(const std::string& version, const std::string& path = "/files/update/kavoro_setup.exe") {
        fs.data("update") = {{"available", true},
                             {"latest_version", version},
                             {"message", "نسخه تازه"},
                             {"download_url", path.empty() ? std::string() : fs.url(path)}};
    }

    QString installerUrl(const std::string& name = "kavoro_setup.exe") {
        return QString::fromStdString(fs.url("/files/update/" + name));
    }

    FakeService fs;
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<UpdateApi> api;
    // Null until makeService or fakeUpdatePlatform fills them in.
    FakeVerifier* verifier = nullptr;
    FakeLauncher* launcher = nullptr;
};

TEST_F(UpdateServiceTest, CheckSendsPlatformAndArchAndOffersOnlyANewerRelease) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        // Whether checkUpdate("1.2.3") should yield a value for this answer.
        bool offered;
    };
    const Case cases[] = {
        {"newer", [&] { announce("1.3.0"); }, true},
        {"same", [&] { announce("1.2.3"); }, false},
        {"older", [&] { announce("1.0.0"); }, false},
        {"no address", [&] { announce("9.0.0", ""); }, false},
        {"none announced",
         [&] {
             fs.data("update") = {{"available", false}};
         },
         false},
        {"failed envelope",
         [&] {
             // Both the announced data and the overriding answer name 9.0.0, so only the "error"
             // status can explain an empty result.
             announce("9.0.0");
             fs.overrideRoute(kCheckUpdatePath.toStdString(),
                              answer(R"({"status":"error","latest_version":"9.0.0","download_url":"http://x/a.exe"})"));
         },
         false},
        {"not json", [&] { fs.overrideRoute(kCheckUpdatePath.toStdString(), answer("<html>")); }, false},
        {"a list", [&] { fs.overrideRoute(kCheckUpdatePath.toStdString(), answer("[1,2]")); }, false},
    };
    auto service = makeService();
    for (const auto& c : cases) {
        // Without this the override of one case would still answer the next, and requests of
        // earlier cases would break the count of exactly one below.
        fs.clearOverrides();
        fs.clearRequests();
        c.setup();
        auto f = service->checkUpdate("1.2.3");
        ASSERT_TRUE(waitForFuture(f)) << c.name;
        // Having nothing to offer is a finished future holding an empty optional, not a future
        // without a result; reading result() needs that one entry.
        ASSERT_EQ(f.resultCount(), 1) << c.name;
        EXPECT_EQ(f.result().has_value(), c.offered) << c.name;
        const auto reqs = fs.requestsTo(kCheckUpdatePath.toStdString());
        ASSERT_EQ(reqs.size(), 1u) << c.name;
        EXPECT_EQ(reqs[0].queryValue("platform"), "linux");
        EXPECT_EQ(reqs[0].queryValue("arch"), "x86_64");
    }
    announce("1.3.0");
    // The last case left its "[1,2]" override in place, which would hide the release announced
    // above.
    fs.clearOverrides();
    auto f = service->checkUpdate("1.2.3");
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_EQ(f.result()->message, QString::fromUtf8("نسخه تازه"));
    EXPECT_EQ(f.result()->downloadUrl, QString::fromStdString(fs.url("/files/update/kavoro_setup.exe")));
}

// A 500 answer becomes an exception, while the unreadable bodies with status 200 in the test above
// count as no update. Callers can thus tell a failed check from an empty one.
TEST_F(UpdateServiceTest, CheckFailsOnTransportErrors) {
    fs.overrideRoute(kCheckUpdatePath.toStdString(), answer("{}", 500));
    auto service = makeService();
    auto f = service->checkUpdate("1.2.3");
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_THROW(f.waitForFinished(), HttpException);
}

TEST_F(UpdateServiceTest, DownloadWritesTheWholeFileIntoThePrivateFolder) {
    // 200000 bytes in pieces of 16384 make twelve full pieces and a last one of 3392, so both
    // repeated writes and a short tail are covered.
    fs.data("update_installer") = {{"size", 200000}, {"chunk", 16384}};
    // An older installer of the same name is replaced.
    QDir().mkpath(folder);
    // The name the service will derive from "Setup.MSI?token=abc": a fixed base, the extension in
    // lower case and no query.
    QFile old(folder + "/kavoro_update.msi");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    auto service = makeService();
    QList<double> shares;
    // The callback writes to a local list by reference, so the list has to outlive the download;
    // the wait below ensures that.
    auto f = service->downloadInstaller(installerUrl("Setup.MSI?token=abc"), [&](double s) { shares << s; });
    ASSERT_TRUE(waitForFuture(f));
    const QString path = f.result();
    EXPECT_EQ(path, folder + "/kavoro_update.msi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), fakeInstallerContent(200000));
    // Stops here when no progress was reported, because last() needs a non-empty list.
    ASSERT_FALSE(shares.isEmpty());
    EXPECT_DOUBLE_EQ(shares.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The mask drops the file type bits that stat also returns, leaving the permissions:
    // everything for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);  // nobody else reads it
    // Sent without a bearer header and without the API's base address.
    const auto reqs = fs.requestsTo("/files/update/Setup.MSI");
    // The fake records the path without its query, so the lookup leaves out "?token=abc".
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].authorization, "");
}

// With no announced length there is no total to divide by, so the only share allowed is the final
// 1.0. The loop also accepts a download that reports nothing.
TEST_F(UpdateServiceTest, DownloadWithoutALengthReportsNoShareAndStillSucceeds) {
    fs.data("update_installer") = {{"size", 50000}, {"no_length", true}};
    auto service = makeService();
    QList<double> shares;
    auto f = service->downloadInstaller(installerUrl(), [&](double s) { shares << s; });
    ASSERT_TRUE(waitForFuture(f));
    for (double s : shares) EXPECT_DOUBLE_EQ(s, 1.0);  // the bar stays at 0 until the end
    EXPECT_EQ(QFileInfo(f.result()).size(), 50000);
}

TEST_F(UpdateServiceTest, FailedDownloadsLeaveNoFile) {
    struct Case {
        const char* name;
        json installer;
        std::string file;
        // Runs after the overrides are cleared and may be empty, hence the test before the call.
        std::function<void()> extra;
    };
    // The first two announce 100000 bytes but end early: one connection drops after 30000, the
    // other goes silent after 20000. The last shows that a complete answer of zero bytes is an
    // error too.
    const Case cases[] = {
        {"truncated", {{"size", 100000}, {"drop_after", 30000}}, "kavoro_setup.exe", nullptr},
        {"stalled", {{"size", 100000}, {"stall_after", 20000}}, "kavoro_setup.exe", nullptr},
        {"not found", json::object(), "kavoro_setup.exe",
         [&] { fs.overrideRoute(R"(/files/update/([^/]+))", answer("missing", 404)); }},
        {"empty", {{"size", 0}}, "kavoro_setup.exe", nullptr},
    };
    for (const auto& c : cases) {
        // Otherwise the 404 route of "not found" would also answer the "empty" case, which would
        // then pass for the wrong reason.
        fs.clearOverrides();
        fs.data("update_installer") = c.installer;
        if (c.extra) c.extra();
        // A stall limit of 300 ms lets the silent connection fail well within the 8000 ms wait.
        auto service = makeService(true, 300);
        auto f = service->downloadInstaller(installerUrl(c.file), [](double) {});
        ASSERT_TRUE(waitForFuture(f, 8000)) << c.name;
        EXPECT_THROW(f.waitForFinished(), InstallerError) << c.name;
        EXPECT_FALSE(QFile::exists(folder + "/kavoro_update.exe")) << c.name;
    }
}

// The installer is bounded by the length it announces and a ceiling, and by
// the disk's free space before and while it is written; a refusal leaves no file.
TEST_F(UpdateServiceTest, DownloadsBeyondTheirBoundsOrTheDiskLeaveNoFile) {
    struct Case {
        const char* name;
        json installer;
        qint64 maxBytes;
        std::function<qint64(int call)> freeSpace;  // by the number of the call
    };
    // 1 TiB, so that the disk plays no part in the cases about the ceiling.
    const qint64 plenty = qint64(1) << 40;
    // 64 MiB that must stay free on the disk; only space above it counts as room for the
    // installer.
    const qint64 reserve = qint64(64) << 20;
    // Sizes are in bytes, with 1 << 20 being 1 MiB. "Announced more than the room" leaves 1 MiB
    // above the reserve for a 4 MiB file, so it fails on the length alone. In the last case calls
    // 0 to 2 see plenty and call 3 onwards sees just the reserve, which is no room at all; it is
    // refused only because free space is asked for again during the 6 MiB transfer.
    const Case cases[] = {
        {"announced over the ceiling", {{"size", 4 << 20}}, 1 << 20, [=](int) { return plenty; }},
        {"no length, grows over the ceiling",
         {{"size", 8 << 20}, {"no_length", true}},
         1 << 20,
         [=](int) { return plenty; }},
        {"no room before", {{"size", 100000}}, 500 << 20, [=](int) { return reserve - 1; }},
        {"announced more than the room", {{"size", 4 << 20}}, 500 << 20, [=](int) { return reserve + (1 << 20); }},
        {"the disk fills while writing",
         {{"size", 6 << 20}, {"no_length", true}},
         500 << 20,
         [=](int call) { return call < 3 ? plenty : reserve; }},
    };
    for (const auto& c : cases) {
        fs.data("update_installer") = c.installer;
        auto service = std::unique_ptr<UpdateService>();
        // Built by hand instead of through makeService, because the limits must be set before the
        // platform moves into the service.
        UpdatePlatform platform = fakeUpdatePlatform(true, verifier, launcher);
        platform.installerFolder = folder;
        platform.stallTimeoutMs = 5000;
        platform.installerLimits.maxBytes = c.maxBytes;
        // Shared, so copies of the callback keep counting together; a new counter per case starts
        // again at call 0.
        auto calls = std::make_shared<int>(0);
        platform.installerLimits.freeSpace = [calls, f = c.freeSpace](const QString&) { return f((*calls)++); };
        service = std::make_unique<UpdateService>(*api, std::move(platform));
        auto f = service->downloadInstaller(installerUrl(), [](double) {});
        ASSERT_TRUE(waitForFuture(f, 10000)) << c.name;
        EXPECT_THROW(f.waitForFinished(), InstallerError) << c.name;
        EXPECT_FALSE(QFile::exists(folder + "/kavoro_update.exe")) << c.name;
        // Also catches a partial file left under a name other than the final one.
        EXPECT_TRUE(QDir(folder).isEmpty()) << c.name;
    }
    // Within every bound the installer arrives whole.
    fs.data("update_installer") = {{"size", 3 << 20}, {"no_length", true}};
    auto service = makeService();
    auto f = service->downloadInstaller(installerUrl(), [](double) {});
    ASSERT_TRUE(waitForFuture(f, 10000));
    EXPECT_EQ(QFileInfo(f.result()).size(), 3 << 20);
}

// The refusal arrives through the future like any other download failure; the call itself does not
// throw, so callers need only one error path.
TEST_F(UpdateServiceTest, DownloadRefusesAddressesThatAreNotHttp) {
    auto service = makeService();
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://x/a.exe"),
                                   QStringLiteral("not an address"), QString()}) {
        auto f = service->downloadInstaller(address, [](double) {});
        ASSERT_TRUE(waitForFuture(f));
        EXPECT_THROW(f.waitForFinished(), InstallerError) << address.toStdString();
    }
}

TEST_F(UpdateServiceTest, RunInstallerOpensOnlyAnAcceptedFileWithNoArguments) {
    QDir().mkpath(folder);
    const QString path = folder + "/kavoro_update.exe";
    // Called again later because a refusal deletes the file. Leaving the lambda closes the file,
    // so the bytes are on disk before the installer is run.
    auto write = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MZ");
    };

    write();
    auto accepting = makeService(true);
    accepting->runInstaller(path);
    EXPECT_EQ(launcher->opened, QStringList{path});
    ASSERT_EQ(verifier->asked.size(), 1);
    // The publisher set on the platform is what the verifier is asked to match.
    EXPECT_EQ(verifier->asked[0].second, "Kavoro Test Publisher");
    EXPECT_TRUE(QFile::exists(path));

    // This replaces verifier and launcher, so the empty opened list below belongs to the refusing
    // service, not to the earlier launch.
    auto refusing = makeService(false);
    EXPECT_THROW(refusing->runInstaller(path), InstallerRefused);
    EXPECT_TRUE(launcher->opened.isEmpty());
    EXPECT_FALSE(QFile::exists(path));  // a refused file is not kept

    write();
    auto failing = makeService(true);
    launcher->succeed = false;
    // Spelled out instead of EXPECT_THROW so that a refusal, caught first, is reported as the
    // wrong kind of error even if the InstallerError handler would accept it too.
    try {
        failing->runInstaller(path);
        ADD_FAILURE() << "expected a failure";
    } catch (const InstallerRefused&) {
        ADD_FAILURE() << "a start failure is not a refusal";
    } catch (const InstallerError&) {}
    // The file passed verification and merely failed to start, so unlike a refused one it stays.
    EXPECT_TRUE(QFile::exists(path));

    EXPECT_NO_THROW(failing->runInstaller(QString()));  // nothing downloaded: nothing to do
    EXPECT_THROW(failing->runInstaller(folder + "/missing.exe"), InstallerError);
}

// The file exists and is readable, so the refusal comes from the verifier and not from a missing
// file. A reason must come with it.
TEST(CodeSignatureVerifier, ThisPlatformRefusesEveryFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/kavoro_update.exe";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ");
    f.close();
    const auto verifier = createPlatformCodeSignatureVerifier();
    const auto result = verifier->verify(path, "Kavoro");
    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(result.reason.isEmpty());
}

TEST(InstallerFolder, IsMadePrivateAndForeignEntriesAreRefused) {
    QTemporaryDir dir;
    const QString fresh = dir.path() + "/fresh";
    ASSERT_TRUE(preparePrivateFolder(fresh));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QString open = dir.path() + "/open";
    // mkdir filters its mode through the umask, for example 0777 to 0755 under 022; the chmod that
    // follows makes the folder truly open to all.
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0777), 0);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    ASSERT_TRUE(preparePrivateFolder(open));  // narrowed
    ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The target is already a private folder, so only its being reached through a link can cause
    // the refusal.
    const QString link = dir.path() + "/link";
    ASSERT_TRUE(QFile::link(fresh, link));
    QString why;
    EXPECT_FALSE(preparePrivateFolder(link, &why));
    EXPECT_FALSE(why.isEmpty());

    // A plain file occupying the name is refused as well, not replaced by a folder.
    const QString plain = dir.path() + "/plain";
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(preparePrivateFolder(plain));

    // Checks only where the default lies; the folder need not exist.
    EXPECT_TRUE(defaultInstallerFolder().startsWith(QDir::tempPath()));
}

}  // namespace
