/*
 * Checks how pictures travel from an address to a pixmap: from memory, from the disk cache, over
 * HTTP or from compiled resources. A local image server counts hits, which shows whether an answer
 * came from a cache or the network. Both fixtures hand out a clock that reads their now field, so
 * tests age entries by changing it instead of waiting. The disk cache is also tested alone, with
 * small files written directly into its folder.
 */
#include "components/ImageDiskCache.h"
#include "components/NetworkImageLoader.h"
#include "ImageServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives a null pixmap when the wait fails or the future holds no result, so callers check only
// isNull(). Asking for result() without these checks could block or read a missing entry.
QPixmap loadAndWait(NetworkImageLoader& loader, const QString& address) {
    QFuture<QPixmap> f = loader.load(address);
    EXPECT_TRUE(waitForFuture(f));
    return f.isFinished() && f.resultCount() > 0 ? f.result() : QPixmap();
}

class NetworkImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.addImage("red.png", {40, 60}, Qt::red);
        server.addImage("huge.jpg", {8000, 4000}, Qt::blue, "JPG");
        server.addImage("wide.png", {1600, 400}, Qt::green);
        // Served successfully but not decodable, which separates a decoding failure from a 404.
        server.addRaw("garbage.png", "this is not a picture");
        server.start();
    }

    // Every loader made from these settings uses the same folder, so a second one finds what the
    // first stored, as after a restart.
    NetworkImageSettings settings() {
        NetworkImageSettings s;
        s.cacheFolder = dir.path() + "/slimCachedImageData";
        // Reads now at each call, so a change also reaches loaders that already exist.
        s.clock = [this] { return now; };
        return s;
    }

    ImageServer server;
    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);
};

TEST_F(NetworkImageLoaderTest, LoadsOverHttpWithoutCredentialsAndKeepsItOnDisk) {
    NetworkImageLoader loader(settings());
    const QPixmap pm = loadAndWait(loader, server.url("red.png"));
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.size(), QSize(40, 60));
    // Also guards front() below, which needs at least one recorded request.
    ASSERT_EQ(server.hits("red.png"), 1u);
    const auto req = server.service().requestsTo("/img/red.png").front();
    EXPECT_EQ(req.authorization, "");
    EXPECT_EQ(req.headers.count("Cookie"), 0u);
    EXPECT_TRUE(loader.diskCache().contains(server.url("red.png")));
    EXPECT_FALSE(loader.cached(server.url("red.png")).isNull());
}

// The height follows the width: 8000 x 4000 shrinks tenfold to 800 x 400, and 1600 x 400 halves to
// 800 x 200. Smaller pictures keep their size, as the 40 x 60 one above shows.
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
    // Both loads are issued before either is waited for, so the second meets a request still under
    // way.
    QFuture<QPixmap> a = loader.load(server.url("red.png"));
    QFuture<QPixmap> b = loader.load(server.url("red.png"));
    ASSERT_TRUE(waitForFuture(a));
    ASSERT_TRUE(waitForFuture(b));
    EXPECT_FALSE(a.result().isNull());
    // Equal cache keys mean both callers hold the same pixmap data, not two decoded copies.
    EXPECT_EQ(a.result().cacheKey(), b.result().cacheKey());
    EXPECT_EQ(server.hits("red.png"), 1u);
    // Later asks come from memory.
    QFuture<QPixmap> c = loader.load(server.url("red.png"));
    // Finished on return, without waiting, as the picture is already in memory.
    EXPECT_TRUE(c.isFinished());
    EXPECT_EQ(server.hits("red.png"), 1u);
    EXPECT_EQ(loader.networkRequestCount(), 1);
}

TEST_F(NetworkImageLoaderTest, DiskEntryServesANewRunUntilItIsStaleAfterThreeDays) {
    const QString url = server.url("red.png");
    {
        // The scope ends the first loader and its memory, so later loaders can answer only from
        // disk or network.
        NetworkImageLoader first(settings());
        ASSERT_FALSE(loadAndWait(first, url).isNull());
    }
    struct Case {
        qint64 ageSecs;
        // Hits add up over the whole test, and the first load above already made one.
        size_t expectedHits;
    } cases[] = {
        {3 * 24 * 3600 - 60, 1},  // still fresh: no new request
        {3 * 24 * 3600 + 60, 2},  // stale: fetched again
    };
    // Ages count from this moment. The second case comes only 120 seconds after the first one used
    // the entry and still finds it stale, so use does not extend an entry's life.
    const QDateTime stored = now;
    for (const auto& c : cases) {
        now = stored.addSecs(c.ageSecs);
        NetworkImageLoader next(settings());
        EXPECT_FALSE(loadAndWait(next, url).isNull());
        EXPECT_EQ(server.hits("red.png"), c.expectedHits) << c.ageSecs;
    }
}

TEST_F(NetworkImageLoaderTest, FailuresGiveNullAndStoreNothing) {
    NetworkImageLoader loader(settings());
    struct Case {
        QString address;
        // Whether a request may leave the loader; addresses it cannot use have to fail before
        // that. "httpx" shows that starting with "http" is not enough.
        bool reachesServer;
    } cases[] = {
        {server.url("missing.png"), true},  // 404
        {server.url("garbage.png"), true},  // undecodable
        {"ftp://127.0.0.1/x.png", false},
        {"httpx://127.0.0.1/x.png", false},
        {"http:///nohost.png", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const size_t before = server.service().requests().size();
        EXPECT_TRUE(loadAndWait(loader, c.address).isNull()) << c.address.toStdString();
        EXPECT_EQ(server.service().requests().size() > before, c.reachesServer) << c.address.toStdString();
        EXPECT_FALSE(loader.diskCache().contains(c.address));
    }
    EXPECT_EQ(loader.diskCache().count(), 0);
}

TEST_F(NetworkImageLoaderTest, OversizedAnswerIsAbandoned) {
    NetworkImageSettings s = settings();
    // The same picture loads under the default limit in the test of large pictures, so here only
    // its size makes it fail.
    s.maxDownloadBytes = 1000;
    NetworkImageLoader loader(s);
    EXPECT_TRUE(loadAndWait(loader, server.url("huge.jpg")).isNull());
    EXPECT_EQ(loader.diskCache().count(), 0);
}

TEST_F(NetworkImageLoaderTest, AssetPathsStayInsideTheCompiledResources) {
    // A real picture on disk that an unsafe path would reach.
    const QString outside = dir.path() + "/outside.png";
    // A valid picture, so a null result for its path comes from the path rule and not from
    // decoding.
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(outside));

    // The second row would resolve to the accepted asset if ".." were cleaned up, yet it is
    // refused: paths are judged as written.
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
        // Checks the path mapping and the full load separately, so that neither accepts what the
        // other refuses.
        EXPECT_EQ(!NetworkImageLoader::assetResourcePath(c.address).isEmpty(), c.accepted)
            << c.address.toStdString();
        EXPECT_EQ(!loadAndWait(loader, c.address).isNull(), c.accepted) << c.address.toStdString();
    }
    // Refused addresses must not fall through to the network either.
    EXPECT_EQ(loader.networkRequestCount(), 0);
}

// A well-formed asset path that names nothing passes the path rule and still ends as a null
// pixmap.
TEST_F(NetworkImageLoaderTest, MissingAssetIsNull) {
    NetworkImageLoader loader(settings());
    EXPECT_TRUE(loadAndWait(loader, "assets/icons/no_such_icon.svg").isNull());
}

class ImageDiskCacheTest : public ::testing::Test {
protected:
    // Follows the order the cache expects: the file is written at pathFor first, then recorded.
    // The clock moves on one second each time, so no two entries share a time and the least
    // recently used one is well defined.
    void store(ImageDiskCache& cache, const QString& url) {
        QFile f(cache.pathFor(url));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        cache.recordStored(url);
        now = now.addSecs(1);
    }
    ImageDiskCache::Clock clock() {
        return [this] { return now; };
    }
    // Each question mark matches one character, so only names of that exact length count, which
    // leaves out index.json.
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
    // Entries 0 to 199 were stored a second apart. This lookup makes 0 the latest used, so storing
    // number 200 has to drop 1 instead.
    ASSERT_TRUE(cache.lookup("http://h/0.png"));  // used now: no longer the oldest
    store(cache, "http://h/200.png");
    EXPECT_EQ(cache.count(), 200);
    EXPECT_TRUE(cache.contains("http://h/0.png"));
    EXPECT_FALSE(cache.contains("http://h/1.png"));
    EXPECT_FALSE(QFile::exists(cache.pathFor("http://h/1.png")));
    EXPECT_TRUE(cache.contains("http://h/200.png"));
    // Counts real files, to show that the folder shrinks along with the index.
    EXPECT_EQ(filesOnDisk(), 200);
}

TEST_F(ImageDiskCacheTest, IndexSurvivesARestartAndOrphanFilesAreRemoved) {
    {
        // The scope ends this cache before another one opens the same folder.
        ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
        store(cache, "http://h/a.png");
        store(cache, "http://h/b.png");
    }
    // Named like a cached picture but absent from the index, unlike notes.txt, whose name does not
    // fit the pattern.
    const QString orphan = dir.path() + "/0123456789abcdef0123456789abcdef01234567";
    const QString foreign = dir.path() + "/notes.txt";
    for (const QString& p : {orphan, foreign}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Opening the cache does the cleaning; no lookup or store is needed for the orphan to go.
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
    // Writes the index while this cache is still alive, so the second one can read the entry
    // without waiting for the first to be destroyed.
    cache.flush();
    ImageDiskCache again(dir.path(), 200, 3 * 24 * 3600, clock());
    EXPECT_EQ(again.count(), 1);
}

TEST_F(ImageDiskCacheTest, StaleEntryIsRemovedOnLookup) {
    ImageDiskCache cache(dir.path(), 200, 3 * 24 * 3600, clock());
    store(cache, "http://h/a.png");
    // With the second added by store, the entry is three days and two seconds old, just past the
    // limit.
    now = now.addDays(3).addSecs(1);
    // The lookup itself drops both the entry and its file, as the next two checks show.
    EXPECT_FALSE(cache.lookup("http://h/a.png").has_value());
    EXPECT_FALSE(cache.contains("http://h/a.png"));
    EXPECT_FALSE(QFile::exists(cache.pathFor("http://h/a.png")));
}

TEST(NetworkImageDefaults, MatchTheSharedCacheConfiguration) {
    NetworkImageSettings s;
    EXPECT_EQ(s.maxCachedObjects, 200);
    EXPECT_EQ(s.staleAfterSecs, 3 * 24 * 3600);
    EXPECT_EQ(s.maxDecodedWidth, 800);
    QStandardPaths::setTestModeEnabled(true);  // keeps the real cache folder untouched
    // With no folder given, the loader picks its own, and settings() reports the one chosen.
    s.cacheFolder.clear();
    NetworkImageLoader loader(s);
    EXPECT_TRUE(loader.settings().cacheFolder.endsWith("/slimCachedImageData"));
}

}  // namespace
