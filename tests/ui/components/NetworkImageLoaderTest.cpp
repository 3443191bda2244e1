/*
 * Drives the picture loader against a local HTTP server, and its disk cache directly on a
 * temporary folder. A load can be answered from compiled resources, memory, disk or the network,
 * and the tests tell these apart by counting server hits and reading the headers of recorded
 * requests. Time is a fixture field read through an injected clock, so a test ages a picture by
 * moving that field instead of waiting. A new loader or cache on the same folder stands for a new
 * run of the client: it starts with what the earlier one left on disk. The last two tests work as
 * a pair, one running the other as a child process to see how quitting ends it.
 */
#include "ui/components/NetworkImageLoader.h"
#include "core/Log.h"
#include "ImageServer.h"
#include "support/TestSupport.h"
#include "ui/components/ImageDiskCache.h"

#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Gives a null pixmap when the load did not finish or finished without a result, so callers have
// one kind of failure to test. The count is checked first because result() needs a result to
// return.
QPixmap loadAndWait(NetworkImageLoader& loader, const QString& address) {
    QFuture<QPixmap> f = loader.load(address);
    EXPECT_TRUE(waitForFuture(f));
    return f.isFinished() && f.resultCount() > 0 ? f.result() : QPixmap();
}

// Loaders are locals of the tests, so they are destroyed before the server, folder and clock value
// they use.
class NetworkImageLoaderTest : public ::testing::Test {
protected:
    // The huge and the wide picture are both over the 800 px decoding width, while garbage.png is
    // answered in full but cannot be decoded.
    void SetUp() override {
        server.addImage("red.png", {40, 60}, Qt::red);
        server.addImage("huge.jpg", {8000, 4000}, Qt::blue, "JPG");
        server.addImage("wide.png", {1600, 400}, Qt::green);
        server.addRaw("garbage.png", "this is not a picture");
        server.start();
    }

    // The clock reads the fixture's time at each call, so moving it also ages the pictures of a
    // loader already built. The cache folder is a subfolder not made here, so the loader has to
    // create it.
    NetworkImageSettings settings() {
        NetworkImageSettings s;
        s.cacheFolder = dir.path() + "/slimCachedImageData";
        s.clock = [this] { return now; };
        return s;
    }

    // A run of the client before this one kept the picture.
    void keptByAnEarlierRun(const QString& url) {
        // Destroyed on return, which leaves the picture and its index on disk for the next loader
        // but no copy in that loader's memory.
        NetworkImageLoader first(settings());
        ASSERT_FALSE(loadAndWait(first, url).isNull());
    }

    ImageServer server;
    QTemporaryDir dir;
    // A fixed start, so ages are exact and do not depend on the machine's clock.
    QDateTime now = QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);
};

TEST_F(NetworkImageLoaderTest, LoadsOverHttpWithoutCredentialsAndKeepsItOnDisk) {
    NetworkImageLoader loader(settings());
    const QPixmap pm = loadAndWait(loader, server.url("red.png"));
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.size(), QSize(40, 60));
    ASSERT_EQ(server.hits("red.png"), 1u);
    const auto req = server.service().requestsTo("/img/red.png").front();
    // Picture addresses can point at other hosts, so the request must carry neither an
    // authorization header nor cookies.
    EXPECT_EQ(req.authorization, "");
    EXPECT_EQ(req.headers.count("Cookie"), 0u);
    EXPECT_TRUE(loader.diskCache().contains(server.url("red.png")));
    // Reads the copy in memory without starting a load; the line before looked at the disk.
    EXPECT_FALSE(loader.cached(server.url("red.png")).isNull());
}

// The scheme is compared without case, as everywhere an address is checked.
TEST_F(NetworkImageLoaderTest, UpperCaseSchemeLoadsOverTheNetwork) {
    NetworkImageLoader loader(settings());
    QString upper = server.url("red.png");
    ASSERT_TRUE(upper.startsWith(QLatin1String("http://")));
    // Replaces the four scheme letters and leaves host and path alone, so the request still
    // reaches the same picture.
    upper.replace(0, 4, QStringLiteral("HTTP"));
    const QPixmap pm = loadAndWait(loader, upper);
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.size(), QSize(40, 60));
    EXPECT_EQ(server.hits("red.png"), 1u);
}

// The height follows the width: 8000x4000 is divided by ten to 800x400, and 1600x400 is halved to
// 800x200.
TEST_F(NetworkImageLoaderTest, LargePicturesAreDecodedAtMost800Wide) {
    NetworkImageLoader loader(settings());
    const QPixmap huge = loadAndWait(loader, server.url("huge.jpg"));
    ASSERT_FALSE(huge.isNull());
    EXPECT_EQ(huge.width(), 800);
    EXPECT_EQ(huge.height(), 400);
    const QPixmap wide = loadAndWait(loader, server.url("wide.png"));
    EXPECT_EQ(wide.size(), QSize(800, 200));
}

TEST_F(NetworkImageLoaderTest, TwoViewsAskingForOneAddressShareTheRequest) {
    NetworkImageLoader loader(settings());
    QFuture<QPixmap> a = loader.load(server.url("red.png"));
    QFuture<QPixmap> b = loader.load(server.url("red.png"));
    ASSERT_TRUE(waitForFuture(a));
    ASSERT_TRUE(waitForFuture(b));
    EXPECT_FALSE(a.result().isNull());
    // Equal cache keys mean both views hold the same pixmap data, not two decoded copies.
    EXPECT_EQ(a.result().cacheKey(), b.result().cacheKey());
    EXPECT_EQ(server.hits("red.png"), 1u);
    // Later asks come from memory.
    QFuture<QPixmap> c = loader.load(server.url("red.png"));
    // Finished as soon as load returns, before the event loop has turned, which a disk or network
    // answer could not promise.
    EXPECT_TRUE(c.isFinished());
    EXPECT_EQ(server.hits("red.png"), 1u);
    EXPECT_EQ(loader.networkRequestCount(), 1);
}

// Three days are 259200 seconds, and the two ages lie a minute to either side. Hits add up over
// the test: the earlier run makes the first, the fresh case leaves it at 1, and the stale case
// brings it to 2.
TEST_F(NetworkImageLoaderTest, DiskEntryServesANewRunUntilItIsStaleAfterThreeDays) {
    const QString url = server.url("red.png");
    keptByAnEarlierRun(url);
    struct Case {
        qint64 ageSecs;
        size_t expectedHits;
    } cases[] = {
        {3 * 24 * 3600 - 60, 1},  // still fresh: no new request
        {3 * 24 * 3600 + 60, 2},  // stale: fetched again
    };
    const QDateTime stored = now;
    for (const auto& c : cases) {
        // Counted from the time of storing, so the ages do not pile up from case to case.
        now = stored.addSecs(c.ageSecs);
        NetworkImageLoader next(settings());
        EXPECT_FALSE(loadAndWait(next, url).isNull());
        EXPECT_EQ(server.hits("red.png"), c.expectedHits) << c.ageSecs;
    }
}

// Tells the red version of a picture from the blue one by a single pixel.
QColor centreOf(const QPixmap& pm) { return pm.toImage().pixelColor(pm.width() / 2, pm.height() / 2); }

// An absent header reads as an empty string, so a test can compare without asking first whether it
// was sent.
std::string headerOf(const RecordedRequest& r, const char* key) {
    auto it = r.headers.find(key);
    return it == r.headers.end() ? std::string() : it->second;
}

// A kept picture is shown for the lifetime its answer named; after that the
// server is asked with its validator, and "not modified" makes it fresh again
// without a picture sent.
TEST_F(NetworkImageLoaderTest, AStalePictureIsAskedAboutWithItsValidator) {
    server.setHeader("red.png", "ETag", "\"v1\"");
    server.setHeader("red.png", "Cache-Control", "max-age=60");
    const QString url = server.url("red.png");
    const QDateTime stored = now;
    keptByAnEarlierRun(url);
    struct Step {
        qint64 ageSecs;
        size_t hits;
        const char* askedWith;  // the validator the last request carried
    } steps[] = {
        {30, 1, ""},  // fresh: shown without asking
        {120, 2, "\"v1\""},  // stale: asked, not modified
        {150, 2, "\"v1\""},  // fresh again from the answer that said so
    };
    // Stored at 0 with a lifetime of 60 seconds, the picture is fresh at 30 and stale at 120. The
    // not-modified answer starts the lifetime again at 120, so at 150 it is 30 seconds old and no
    // third request is made. Without that restart the last step would count 3 hits.
    for (const auto& step : steps) {
        now = stored.addSecs(step.ageSecs);
        NetworkImageLoader next(settings());
        const QPixmap pm = loadAndWait(next, url);
        ASSERT_FALSE(pm.isNull()) << step.ageSecs;
        EXPECT_EQ(centreOf(pm), QColor(Qt::red)) << step.ageSecs;
        ASSERT_EQ(server.hits("red.png"), step.hits) << step.ageSecs;
        // The last recorded request may belong to an earlier step: at 30 it is the first fetch,
        // which had no validator to send, and at 150 it is still the question asked at 120.
        EXPECT_EQ(headerOf(server.service().requestsTo("/img/red.png").back(), "If-None-Match"),
                  step.hits > 1 ? step.askedWith : "")
            << step.ageSecs;
        if (step.ageSecs == 120) {
            EXPECT_EQ(next.networkBytesRead(), 0) << "a not-modified answer carries no picture";
        }
    }
}

// The server's picture changed behind the same address: the answer to the
// question is the new picture, kept with its new validator.
TEST_F(NetworkImageLoaderTest, APictureChangedBehindItsAddressIsShownOnceStale) {
    server.setHeader("red.png", "Last-Modified", "Sat, 10 Jan 2026 12:00:00 GMT");
    // no-cache lets the picture be kept but gives it a lifetime of zero, so five seconds later it
    // already has to be asked about.
    server.setHeader("red.png", "Cache-Control", "no-cache");
    const QString url = server.url("red.png");
    keptByAnEarlierRun(url);
    server.addImage("red.png", {40, 60}, Qt::blue);
    server.setHeader("red.png", "Last-Modified", "Sun, 11 Jan 2026 09:00:00 GMT");
    now = now.addSecs(5);
    NetworkImageLoader next(settings());
    const QPixmap pm = loadAndWait(next, url);
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(centreOf(pm), QColor(Qt::blue));
    ASSERT_EQ(server.hits("red.png"), 2u);
    // The answer named no ETag in this test, so the question carries the date the earlier run
    // kept.
    EXPECT_EQ(headerOf(server.service().requestsTo("/img/red.png").back(), "If-Modified-Since"),
              "Sat, 10 Jan 2026 12:00:00 GMT");
    // This loader lives until the test ends, so its index has to be written out by hand before the
    // third one reads the folder.
    next.diskCache().flush();
    now = now.addSecs(5);
    NetworkImageLoader third(settings());
    EXPECT_FALSE(loadAndWait(third, url).isNull());
    ASSERT_EQ(server.hits("red.png"), 3u);
    // The date of the second answer, which shows that the new validator replaced the old one on
    // disk.
    EXPECT_EQ(headerOf(server.service().requestsTo("/img/red.png").back(), "If-Modified-Since"),
              "Sun, 11 Jan 2026 09:00:00 GMT");
}

// Asked now (an avatar at each profile load), a fresh kept picture is asked
// about too, past the copy in memory.
TEST_F(NetworkImageLoaderTest, RevalidatingNowAsksEvenAboutAFreshPicture) {
    server.setHeader("red.png", "ETag", "\"r\"");
    const QString url = server.url("red.png");
    NetworkImageLoader loader(settings());
    ASSERT_FALSE(loadAndWait(loader, url).isNull());
    ASSERT_FALSE(loader.cached(url).isNull());
    // Memory holds a fresh copy at this point, so a second hit can only come from the request
    // passing it by.
    QFuture<QPixmap> again = loader.load(url, ImageRevalidation::Now);
    ASSERT_TRUE(waitForFuture(again));
    EXPECT_FALSE(again.result().isNull());
    ASSERT_EQ(server.hits("red.png"), 2u);
    EXPECT_EQ(headerOf(server.service().requestsTo("/img/red.png").back(), "If-None-Match"), "\"r\"");
    // The usual ask still takes the copy in memory.
    EXPECT_TRUE(loader.load(url).isFinished());
    EXPECT_EQ(server.hits("red.png"), 2u);
}

// While the server cannot be reached or is failing, the kept picture is shown;
// a picture the server says is gone is not.
TEST_F(NetworkImageLoaderTest, AStalePictureStandsInWhileTheServerCannotAnswer) {
    server.setHeader("red.png", "ETag", "\"v1\"");
    server.setHeader("red.png", "Cache-Control", "max-age=1");
    const QString url = server.url("red.png");
    keptByAnEarlierRun(url);
    struct Case {
        int status;
        bool shown;
    } cases[] = {{503, true}, {500, true}, {404, false}};
    // The cases share one folder, so a 5xx answer must leave the kept copy in place for the case
    // after it. Ten seconds each time is past the one-second lifetime, so every case has to ask
    // the server.
    for (const auto& c : cases) {
        now = now.addSecs(10);
        server.service().overrideRoute("/img/red.png", RouteOverride::answer(c.status, "", "text/plain"));
        NetworkImageLoader next(settings());
        EXPECT_EQ(!loadAndWait(next, url).isNull(), c.shown) << c.status;
    }
}

TEST_F(NetworkImageLoaderTest, APictureMarkedNoStoreIsNeverWrittenToDisk) {
    server.setHeader("red.png", "Cache-Control", "no-store");
    const QString url = server.url("red.png");
    NetworkImageLoader loader(settings());
    ASSERT_FALSE(loadAndWait(loader, url).isNull());
    EXPECT_FALSE(loader.diskCache().contains(url));
    // Looked for apart from the index, since a file could be left behind without an entry.
    EXPECT_FALSE(QFile::exists(loader.diskCache().pathFor(url)));
    // The ban covers the disk alone; the running client still has the picture in memory.
    EXPECT_FALSE(loader.cached(url).isNull());
}

// No lifetime means the answer named none that could be read, which differs from 0, a picture
// already expired. Expires counts from Date: 13:00 less 12:30 gives 1800 seconds, and without a
// Date 13:00 less the receiving time of 12:00 gives 3600. no-cache beats max-age in either order,
// and max-age beats Expires. A number too large to hold is treated like an unreadable one.
TEST(ImageFreshnessTest, ReadsTheLifetimeAndValidatorsAnAnswerNames) {
    const QDateTime received(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* cacheControl;
        const char* expires;
        const char* date;
        std::optional<qint64> lifetime;
        bool mayStore;
    } cases[] = {
        {"", "", "", std::nullopt, true},
        {"max-age=60", "", "", 60, true},
        {"public, MAX-AGE=\"30\"", "", "", 30, true},
        {"max-age=abc", "", "", std::nullopt, true},
        {"max-age=-5", "", "", std::nullopt, true},
        {"no-cache, max-age=600", "", "", 0, true},
        {"max-age=600, no-cache", "", "", 0, true},
        {"no-store", "", "", std::nullopt, false},
        {"", "Sat, 10 Jan 2026 13:00:00 GMT", "Sat, 10 Jan 2026 12:30:00 GMT", 1800, true},
        {"", "Sat, 10 Jan 2026 13:00:00 GMT", "", 3600, true},  // no Date: against the time received
        {"", "0", "", 0, true},  // unreadable: already expired
        {"", "Fri, 09 Jan 2026 13:00:00 GMT", "", 0, true},  // in the past
        {"max-age=10", "Sat, 10 Jan 2026 13:00:00 GMT", "", 10, true},
        {"max-age=99999999999999999999", "", "", std::nullopt, true},
    };
    for (const auto& c : cases) {
        const ImageFreshness f = imageFreshnessFrom({c.cacheControl, c.expires, c.date, "", ""}, received);
        EXPECT_EQ(f.lifetimeSecs, c.lifetime) << c.cacheControl << " | " << c.expires;
        EXPECT_EQ(f.mayStore, c.mayStore) << c.cacheControl;
        // Every case passes empty validators, so none may appear from the other headers.
        EXPECT_FALSE(f.hasValidator());
    }
    // Spaces around the ETag are trimmed but its quotes stay, as they are part of the value to
    // send back.
    const ImageFreshness kept =
        imageFreshnessFrom({"", "", "", " \"abc\" ", "Sat, 10 Jan 2026 12:00:00 GMT"}, received);
    EXPECT_EQ(kept.etag, "\"abc\"");
    EXPECT_EQ(kept.lastModified, "Sat, 10 Jan 2026 12:00:00 GMT");
    // What could not be sent back in a header is not kept.
    EXPECT_FALSE(imageFreshnessFrom({"", "", "", "\"caf\xc3\xa9\"", ""}, received).hasValidator());
    // Plain letters this time, refused for their length of 600.
    EXPECT_FALSE(imageFreshnessFrom({"", "", "", QByteArray(600, 'a'), ""}, received).hasValidator());
}

// An address is turned down either before a request, for its scheme, missing host or emptiness, or
// after one, for its status or content. The httpx case shows that beginning with http is not
// enough.
TEST_F(NetworkImageLoaderTest, FailuresGiveNullAndStoreNothing) {
    NetworkImageLoader loader(settings());
    struct Case {
        QString address;
        bool reachesServer;
    } cases[] = {
        {server.url("missing.png"), true},  // 404
        {server.url("garbage.png"), true},  // undecodable
        {"ftp://127.0.0.1/x.png", false},  {"httpx://127.0.0.1/x.png", false},
        {"http:///nohost.png", false},     {"", false},
    };
    for (const auto& c : cases) {
        // The request log grows over the whole loop, so each case compares with the count just
        // before its own load.
        const size_t before = server.service().requests().size();
        EXPECT_TRUE(loadAndWait(loader, c.address).isNull()) << c.address.toStdString();
        EXPECT_EQ(server.service().requests().size() > before, c.reachesServer) << c.address.toStdString();
        EXPECT_FALSE(loader.diskCache().contains(c.address));
    }
    EXPECT_EQ(loader.diskCache().count(), 0);
}

TEST_F(NetworkImageLoaderTest, OversizedAnswerIsAbandoned) {
    NetworkImageSettings s = settings();
    // Far below the encoded size of the 8000x4000 picture, so the load has to fail on its size and
    // not on its content.
    s.maxDownloadBytes = 1000;
    NetworkImageLoader loader(s);
    EXPECT_TRUE(loadAndWait(loader, server.url("huge.jpg")).isNull());
    EXPECT_EQ(loader.diskCache().count(), 0);
}

// A picture answer over the bound is refused by its announced length before its
// body is read, and one of no announced length by the bytes received so far.
TEST_F(NetworkImageLoaderTest, OversizedAnswerIsStoppedBeforeItIsHeld) {
    // The bodies are 50 MiB, 200 times this limit, so reading one to its end would show clearly in
    // the byte counts below.
    const qint64 limit = 256 * 1024;
    const std::string big(50 << 20, 'x');
    server.addRaw("announced.png", big);
    // Sent in chunks with no length announced, so the client can find out the size only by
    // counting what arrives.
    server.service().get("/chunked/big.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
            // Called again with the number of bytes sent so far; 64 KiB go out per call until 50
            // MiB are reached.
            if (offset >= size_t(50 << 20)) {
                sink.done();
                return true;
            }
            const std::string chunk(64 * 1024, 'y');
            // A failed write, as when the client has hung up, returns false and ends the answer
            // early.
            return sink.write(chunk.data(), chunk.size());
        });
    });
    NetworkImageSettings s = settings();
    s.maxDownloadBytes = limit;
    {
        NetworkImageLoader loader(s);
        EXPECT_TRUE(loadAndWait(loader, server.url("announced.png")).isNull());
        // The announced length alone is enough to refuse, so at most one read buffer may have been
        // taken in.
        EXPECT_LE(loader.networkBytesRead(), kImageReadBufferBytes);
    }
    {
        NetworkImageLoader loader(s);
        // This route was added outside the picture path, so its address comes from the service
        // itself.
        const QString chunked = QString::fromStdString(server.service().url("/chunked/big.png"));
        EXPECT_TRUE(loadAndWait(loader, chunked).isNull());
        // Going over the limit shows only once the bytes are there, so two read buffers of
        // overshoot are allowed.
        EXPECT_LE(loader.networkBytesRead(), limit + 2 * kImageReadBufferBytes);
        EXPECT_EQ(loader.diskCache().count(), 0);
    }
}

// Two profiles running at once never share one picture cache.
TEST(ImageCacheFolder, EachProfileHasItsOwn) {
    // A null value means the variable was unset, an empty one that it was set to nothing, and the
    // end of the test puts back either. Only EXPECT checks stand in between, as a failing ASSERT
    // would return with the variable still changed.
    const QByteArray saved = qgetenv("KAVORO_PREFS_DIR");
    qunsetenv("KAVORO_PREFS_DIR");
    const QString usual = defaultImageCacheFolder();
    EXPECT_TRUE(usual.endsWith(QStringLiteral("/slimCachedImageData")));
    QTemporaryDir a;
    QTemporaryDir b;
    qputenv("KAVORO_PREFS_DIR", a.path().toUtf8());
    const QString first = defaultImageCacheFolder();
    // The same folder written with a trailing slash must not become a second cache.
    qputenv("KAVORO_PREFS_DIR", (a.path() + "/").toUtf8());
    EXPECT_EQ(defaultImageCacheFolder(), first);  // one profile, one folder
    qputenv("KAVORO_PREFS_DIR", b.path().toUtf8());
    const QString second = defaultImageCacheFolder();
    EXPECT_NE(first, usual);
    EXPECT_NE(second, usual);
    EXPECT_NE(first, second);
    if (saved.isNull())
        qunsetenv("KAVORO_PREFS_DIR");
    else
        qputenv("KAVORO_PREFS_DIR", saved);
}

// An accepted address is relative, starts with assets/, uses forward slashes and has no empty or
// parent segment. The second case would resolve to an icon that exists and is refused all the
// same, so the spelling decides and not where the path ends up.
TEST_F(NetworkImageLoaderTest, AssetPathsStayInsideTheCompiledResources) {
    // A real picture on disk that an unsafe path would reach.
    const QString outside = dir.path() + "/outside.png";
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(outside));

    struct Case {
        QString address;
        bool accepted;
    } cases[] = {
        {"assets/icons/play.svg", true},
        {"assets/../assets/icons/play.svg", false},
        {"assets/icons/../../etc/passwd", false},
        {outside, false},
        {"/etc/passwd", false},
        {":/assets/icons/play.svg", false},
        {"qrc:/assets/icons/play.svg", false},
        {"file://" + outside, false},
        {"assets\\icons\\play.svg", false},
        {"assets//icons/play.svg", false},
        {"icons/play.svg", false},
        {"C:/assets/icons/play.svg", false},
    };
    NetworkImageLoader loader(settings());
    for (const auto& c : cases) {
        // The path check and a real load must agree, so that load has no other way to a refused
        // address.
        EXPECT_EQ(!NetworkImageLoader::assetResourcePath(c.address).isEmpty(), c.accepted) << c.address.toStdString();
        EXPECT_EQ(!loadAndWait(loader, c.address).isNull(), c.accepted) << c.address.toStdString();
    }
    // None of the refused forms, those with a scheme or a drive letter included, may be tried over
    // the network instead.
    EXPECT_EQ(loader.networkRequestCount(), 0);
}

// A well-formed asset path that names no resource fails as a null picture, like any other failed
// load.
TEST_F(NetworkImageLoaderTest, MissingAssetIsNull) {
    NetworkImageLoader loader(settings());
    EXPECT_TRUE(loadAndWait(loader, "assets/icons/no_such_icon.svg").isNull());
}

class ImageDiskCacheTest : public ::testing::Test {
protected:
    // Follows the order the cache expects: write the file at the path the cache names, close it,
    // then record it. The clock then moves one second, so entries stored in a row have distinct
    // times and the least recently used one is clear.
    void store(ImageDiskCache& cache, const QString& url) {
        QFile f(cache.pathFor(url));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        cache.recordStored(url);
        now = now.addSecs(1);
    }
    // Reads the fixture's time at each call, so a test can age entries of a cache that is already
    // open.
    ImageDiskCache::Clock clock() {
        return [this] { return now; };
    }
    // Forty question marks match names of forty characters, the length of a SHA-1 in hex, so
    // index.json is not counted.
    int filesOnDisk() const {
        return int(QDir(dir.path()).entryList({"????????????????????????????????????????"}, QDir::Files).size());
    }

    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);
};

TEST_F(ImageDiskCacheTest, KeepsAtMost200ObjectsDroppingTheLeastRecentlyUsed) {
    ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
    for (int i = 0; i < 200; ++i) store(cache, QString("http://h/%1.png").arg(i));
    EXPECT_EQ(cache.count(), 200);
    ASSERT_TRUE(cache.lookup("http://h/0.png"));  // used now: no longer the oldest
    // The 201st object pushes one out. Number 0 was just looked up, so number 1 is now the one
    // unused for longest.
    store(cache, "http://h/200.png");
    EXPECT_EQ(cache.count(), 200);
    EXPECT_TRUE(cache.contains("http://h/0.png"));
    EXPECT_FALSE(cache.contains("http://h/1.png"));
    EXPECT_FALSE(QFile::exists(cache.pathFor("http://h/1.png")));
    EXPECT_TRUE(cache.contains("http://h/200.png"));
    // Counted on disk as well, since an entry dropped from the index must take its file with it.
    EXPECT_EQ(filesOnDisk(), 200);
}

TEST_F(ImageDiskCacheTest, IndexSurvivesARestartAndOrphanFilesAreRemoved) {
    {
        // The block ends this cache before the next one opens the folder, with no flush asked for,
        // as in an ordinary restart.
        ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
        store(cache, "http://h/a.png");
        store(cache, "http://h/b.png");
    }
    // Forty hex digits, the shape of a cached picture's name, but with no entry in the index. The
    // text file beside it does not have that shape and must stay.
    const QString orphan = dir.path() + "/0123456789abcdef0123456789abcdef01234567";
    const QString foreign = dir.path() + "/notes.txt";
    for (const QString& p : {orphan, foreign}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ImageDiskCache again(dir.path(), 200, 3 * 24 * 3600, clock());
    EXPECT_EQ(again.count(), 2);
    EXPECT_TRUE(again.lookup("http://h/a.png").has_value());
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_TRUE(QFile::exists(foreign));  // never touches what is not ours
}

TEST_F(ImageDiskCacheTest, CorruptIndexStartsEmptyWithoutCrashing) {
    {
        QFile f(dir.path() + "/index.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{not json");
    }
    ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
    EXPECT_EQ(cache.count(), 0);
    store(cache, "http://h/a.png");
    cache.flush();
    // The first cache is still open, so it is the flush that lets this one find the entry. Reading
    // it back shows that the broken index was replaced.
    ImageDiskCache again(dir.path(), 200, 3 * 24 * 3600, clock());
    EXPECT_EQ(again.count(), 1);
}

TEST_F(ImageDiskCacheTest, StaleEntryIsRemovedOnLookup) {
    ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
    store(cache, "http://h/a.png");
    // store has already moved the clock one second, so the entry is now three days and two seconds
    // old.
    now = now.addDays(3).addSecs(1);
    // The lookup itself removes the entry and its file, so the two checks after it must follow it.
    EXPECT_FALSE(cache.lookup("http://h/a.png").has_value());
    EXPECT_FALSE(cache.contains("http://h/a.png"));
    EXPECT_FALSE(QFile::exists(cache.pathFor("http://h/a.png")));
}

// A missing field is tolerated, but one that is present with the wrong type, a fraction, a
// negative order or a number out of range costs the entry. Its neighbours are kept, so one bad
// entry does not empty the cache.
TEST_F(ImageDiskCacheTest, DamagedIndexEntriesAreDroppedAndTheCacheStillOpens) {
    struct Case {
        const char* name;
        nlohmann::json fields;  // merged into {"url": ...}
        bool kept;
    };
    const Case cases[] = {
        {"whole entry", {{"stored", 1000}, {"used", 2000}, {"order", 3}}, true},
        {"fields missing", nlohmann::json::object(), true},
        {"stored as text", {{"stored", "1000"}}, false},
        {"stored null", {{"stored", nullptr}}, false},
        {"stored a fraction", {{"stored", 10.5}}, false},
        {"used as text", {{"stored", 1000}, {"used", "later"}}, false},
        {"used null", {{"used", nullptr}}, false},
        {"order huge real", {{"order", 1e300}}, false},
        {"order negative", {{"order", -4}}, false},
        {"order a list", {{"order", {1, 2}}}, false},
    };
    nlohmann::json entries = nlohmann::json::array();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString url = QStringLiteral("http://h/%1.png").arg(i);
        nlohmann::json e = cases[i].fields;
        e["url"] = url.toStdString();
        entries.push_back(e);
        // Each entry gets its picture, under the SHA-1 of its address as the cache names it, so a
        // dropped entry is dropped for its fields and not for a missing file.
        QFile f(dir.path() + "/" + QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // These two entries have no usable address, so the check is that they neither stop the loading
    // nor disturb the others.
    entries.push_back(42);  // not an object
    entries.push_back({{"url", 7}});  // url not a text
    {
        QFile f(dir.path() + "/index.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nlohmann::json{{"entries", entries}}.dump().c_str());
    }
    ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
    // Asks with contains, because lookup would also judge the age and remove what is stale.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cache.contains(QStringLiteral("http://h/%1.png").arg(i)), cases[i].kept) << cases[i].name;
    // The next use records over the damage.
    store(cache, "http://h/new.png");
    cache.flush();
    ImageDiskCache again(dir.path(), 200, 3 * 24 * 3600, clock());
    EXPECT_TRUE(again.contains("http://h/new.png"));
    // The sound entry from the damaged index is written back along with the new one.
    EXPECT_TRUE(again.contains("http://h/0.png"));
}

TEST_F(ImageDiskCacheTest, IndexNestedTooDeeplyStartsEmpty) {
    // A readable entry whose picture is there, beside a member nested 200,000
    // levels: the whole index counts as damaged, as any JSON beyond the limit.
    const QString url = QStringLiteral("http://h/kept.png");
    {
        QFile picture(dir.path() + "/" + QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("x");
        QFile f(dir.path() + "/index.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The nesting is closed properly, so the text is well-formed JSON and its depth alone is
        // what makes it unreadable.
        f.write("{\"entries\":[{\"url\":\"" + url.toUtf8() + "\",\"stored\":1,\"extra\":" + QByteArray(200000, '[') +
                QByteArray(200000, ']') + "}]}");
    }
    QStringList lines;
    // The sink refers to the local list, so it is taken off again right after the constructor, the
    // one step whose log is wanted.
    setLogSink([&](const QString& l) { lines << l; });
    ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
    setLogSink(nullptr);
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.contains(url));
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("IMAGE CACHE INDEX UNREADABLE")))
        << lines.join('|').toStdString();
    store(cache, "http://h/a.png");
    cache.flush();
    // One entry: the new index holds the picture just stored and nothing of the one given up.
    EXPECT_EQ(ImageDiskCache(dir.path(), 200, 3 * 24 * 3600, clock()).count(), 1);
}

// The default settings are those of the shared cache: 200 objects, stale after
// three days, pictures decoded at most 800 wide, in a folder named by the store key.
TEST_F(NetworkImageLoaderTest, DefaultSettingsBehaveAsTheSharedCache) {
    // Everything but the clock, and further down the folder, stays at its default, so the values
    // under test are the built-in ones.
    NetworkImageSettings s;
    s.clock = [this] { return now; };
    // Holds for the whole process and is not switched back here, so default cache folders in later
    // tests also lie in the test location.
    QStandardPaths::setTestModeEnabled(true);  // keeps the real cache folder untouched
    {
        // Made only to read the default folder, then destroyed before the loader that does the
        // work uses a temporary one.
        NetworkImageLoader probe(s);
        EXPECT_TRUE(probe.settings().cacheFolder.endsWith("/slimCachedImageData"));
    }
    s.cacheFolder = dir.path() + "/slimCachedImageData";
    NetworkImageLoader loader(s);
    EXPECT_EQ(loadAndWait(loader, server.url("wide.png")).width(), 800);
    ImageDiskCache& disk = loader.diskCache();
    // With wide.png that makes 206 objects, six over the limit. The clock stands still meanwhile,
    // so time alone cannot rank them, yet the last one stored has to survive.
    for (int i = 0; i < 205; ++i) {
        const QString url = QStringLiteral("http://h/%1.png").arg(i);
        QFile f(disk.pathFor(url));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        disk.recordStored(url);
    }
    EXPECT_EQ(disk.count(), 200);
    ASSERT_TRUE(disk.lookup("http://h/204.png"));
    now = now.addDays(3).addSecs(-1);
    EXPECT_TRUE(disk.lookup("http://h/204.png"));
    // One second past three days. The lookup two seconds earlier succeeded but did not extend the
    // life, so age counts from storing and not from the last use.
    now = now.addSecs(2);
    EXPECT_FALSE(disk.lookup("http://h/204.png"));
}

// Run only as the child of the test below: quits the application while a
// picture request hangs, then lets the process end.
TEST(NetworkImageLoaderQuit, ChildQuitsWhileARequestHangs) {
    // The variable is both the switch and the cache folder handed over by the parent.
    if (qEnvironmentVariableIsEmpty("KAVORO_LOADER_QUIT_CHILD")) GTEST_SKIP() << "runs as a child process only";
    // Both outlive the test on purpose: the loader ends with the application.
    auto* server = new ImageServer;
    server->addImage("red.png", {40, 60}, Qt::red);
    server->service().overrideRoute("/img/slow.png", RouteOverride{std::nullopt, std::nullopt, "image/png", 0, true});
    server->start();
    const QString folder = qEnvironmentVariable("KAVORO_LOADER_QUIT_CHILD");
    NetworkImageSettings s;
    s.cacheFolder = folder;
    auto* loader = new NetworkImageLoader(s, QCoreApplication::instance());
    NetworkImageLoader::setShared(loader);
    // Puts one finished picture in the cache, which the parent later looks for in the saved index.
    ASSERT_FALSE(loadAndWait(*loader, server->url("red.png")).isNull());
    QFuture<QPixmap> hanging = loader->load(server->url("slow.png"));
    // Quitting before the request has reached the server would not test an open one.
    ASSERT_TRUE(waitUntil([&] { return server->hits("slow.png") == 1; }, 10000));
    ASSERT_FALSE(hanging.isFinished());
    // Set up before exec but fired inside it, since quit has no effect while no event loop is
    // running.
    QTimer::singleShot(50, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(loader->isShutDown());
    // Shutting down must finish the open load, or whoever waits for it would wait forever.
    EXPECT_TRUE(hanging.isFinished());
    // After the shutdown a load returns a finished future at once, even for a picture that was
    // loaded before.
    EXPECT_TRUE(loader->load(server->url("red.png")).isFinished());
}

// Needs a process of its own, because quitting the application would otherwise end the run of the
// other tests.
TEST(NetworkImageLoaderQuit, QuittingWhileAPictureLoadsEndsTheProcessCleanly) {
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KAVORO_LOADER_QUIT_CHILD"), folder.path() + QStringLiteral("/slimCachedImageData"));
    child.setProcessEnvironment(env);
    // Starts this same test program with a filter that leaves the child test alone.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NetworkImageLoaderQuit.ChildQuitsWhileARequestHangs")});
    // The time limit turns a child that hangs while quitting into a failure.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    // A crash shows in the exit status, a failed check in the exit code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also exits with 0 but is not counted as passed, so this line proves that the
    // child really ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // The index was saved on the way out: the stored picture is known to the next run.
    ImageDiskCache next(folder.path() + QStringLiteral("/slimCachedImageData"), 200, 3 * 24 * 3600);
    // The finished picture alone; the one still loading at the end left no entry.
    EXPECT_EQ(next.count(), 1);
}

}  // namespace
