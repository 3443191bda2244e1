#pragma once

#include "core/ImageCacheConfig.h"
#include "ui/components/ImageDiskCache.h"
#include "ui/components/ImageFreshness.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCache>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>

class QNetworkAccessManager;
class QNetworkReply;
template <typename T>
class QPromise;

// The picture cache of the running profile (KAVORO_PREFS_DIR): the user's
// cache folder for the usual profile, a folder of its own for any other.
QString defaultImageCacheFolder();

// How far the network layer reads ahead of the loader for one picture.
inline constexpr qint64 kImageReadBufferBytes = 64 * 1024;

// Whether a kept picture is shown while fresh, or the server is asked about it
// now (a picture that may have changed behind the same address: an avatar).
enum class ImageRevalidation { WhenStale, Now };

// The settings of the picture loader shared by every poster and picture.
struct NetworkImageSettings {
    QString cacheFolder;  // empty: the store key's folder in the user's cache folder
    int maxCachedObjects = ImageCacheConfig::kMaxObjects;  // on disk
    qint64 staleAfterSecs = qint64(ImageCacheConfig::kStaleAfterDays) * 24 * 3600;
    int maxDecodedWidth = ImageCacheConfig::kMaxImageWidth;  // larger pictures are decoded scaled down
    qint64 memoryCacheBytes = 96ll << 20;  // decoded pixmaps kept in memory
    qint64 maxDownloadBytes = 20ll << 20;  // a larger answer is abandoned
    int transferTimeoutMs = 30000;
    // However a picture trickles in, its download ends by this deadline.
    int totalTimeoutMs = 60000;
    std::function<QDateTime()> clock;  // tests move time forward; default: the real clock
    int idleWorkerExpiryMs = 30000;  // a decoding thread with nothing to do ends after this
};

// Loads pictures for the views: a network address (http or https only) through
// its own network access manager, which never carries the session token, with
// a disk cache below and a cache of decoded pixmaps above; any other text is
// the path of a compiled-in asset ("assets/..."), looked up only inside the
// resources. Two views asking for the same address share one request.
// A kept picture is shown for the lifetime its answer named; after that the
// server is asked with the answer's validators, and a "not modified" answer
// costs no picture. While the server cannot be reached the kept one is shown.
// Decoding, and turning the picture into the form a pixmap keeps, runs on a
// small worker pool; everything else on the main thread.
//
// A picture that cannot be had (bad address, refused asset path, network
// failure, undecodable data) gives a null pixmap; views then draw their empty box.
class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    explicit NetworkImageLoader(NetworkImageSettings settings = {}, QObject* parent = nullptr);
    ~NetworkImageLoader() override;

    // The process-wide loader (created with the default settings on first use).
    static NetworkImageLoader& shared();
    // Replaces the process-wide loader (configuration at start-up, tests); the
    // loader passed in is owned by the caller and must outlive its use.
    static void setShared(NetworkImageLoader* loader);

    QFuture<QPixmap> load(const QString& address, ImageRevalidation when = ImageRevalidation::WhenStale);
    // Ends the loader's work: replies are disconnected and dropped, the decoders
    // finished, waiting views answered with a null pixmap and the index saved.
    // Runs on the application's aboutToQuit, while pixmaps can still be made;
    // afterwards every load answers a null pixmap at once.
    void shutDown();
    bool isShutDown() const { return stopped_; }
    // The decoded pixmap when it is already in memory, else a null pixmap.
    QPixmap cached(const QString& address) const;

    // Resource path (":/assets/...") for an asset address, or "" when it is refused:
    // anything but a relative path below "assets/" without "..", "\" or ":".
    static QString assetResourcePath(const QString& address);
    // Whether the address is fetched from the network (http or https with a host).
    static bool isNetworkAddress(const QString& address);

    const NetworkImageSettings& settings() const { return settings_; }
    ImageDiskCache& diskCache() { return *disk_; }
    qint64 memoryCacheBytesUsed() const;
    qint64 peakMemoryCacheBytes() const { return peakMemoryBytes_; }
    void clearMemoryCache();
    int networkRequestCount() const { return networkRequests_; }
    // Body bytes taken from the network so far, refused answers included.
    qint64 networkBytesRead() const { return networkBytesRead_; }

private:
    struct Pending;

    void startNetwork(const QString& url, std::shared_ptr<Pending> p, std::optional<ImageDiskCache::Kept> kept);
    void decodeFile(const QString& key, const QString& path, std::shared_ptr<Pending> p, bool fromDisk);
    void decodeDownloaded(const QString& url, QByteArray bytes, std::shared_ptr<Pending> p, ImageFreshness freshness);
    QDateTime now() const;
    void finish(const QString& key, QImage image);
    void insertMemory(const QString& key, const QPixmap& pm);

    NetworkImageSettings settings_;
    std::unique_ptr<ImageDiskCache> disk_;
    QNetworkAccessManager* network_ = nullptr;
    QThreadPool pool_;
    QCache<QString, QPixmap> memory_;
    QHash<QString, std::shared_ptr<Pending>> pending_;
    qint64 peakMemoryBytes_ = 0;
    bool stopped_ = false;
    int networkRequests_ = 0;
    qint64 networkBytesRead_ = 0;
};

// Decodes a picture file or buffer so that it is at most maxWidth wide; the
// reader scales while decoding, so a huge picture is never held whole where the
// format allows. Safe on any thread.
QImage decodeImageScaled(QIODevice* device, int maxWidth);
