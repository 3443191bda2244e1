#include "ui/components/NetworkImageLoader.h"

#include "core/Log.h"
#include "core/ProfileFolder.h"
#include "core/WebAddress.h"
#include "ui/components/ImageDiskCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <QUrl>
#include <utility>

// One load in flight. Every asker gets a future of its own: a future carries a
// single continuation, so one shared future would serve only the last asker.
struct NetworkImageLoader::Pending {
    std::vector<std::unique_ptr<QPromise<QPixmap>>> waiters;

    QFuture<QPixmap> addWaiter() {
        auto p = std::make_unique<QPromise<QPixmap>>();
        p->start();
        QFuture<QPixmap> f = p->future();
        waiters.push_back(std::move(p));
        return f;
    }
    void resolve(const QPixmap& pm) {
        for (auto& w : waiters) {
            w->addResult(pm);
            w->finish();
        }
        waiters.clear();
    }
};

namespace {
NetworkImageLoader* g_shared = nullptr;

}  // namespace

QString defaultImageCacheFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/kavoro-cache");
    // Each profile has a cache of its own: two profiles running at once never
    // write one index. The usual profile keeps the folder it always had.
    const QString profile = QDir::cleanPath(QFileInfo(profileFolder()).absoluteFilePath());
    const QString usual = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                          QStringLiteral("/kavoro"));
    if (profile != usual) {
        const QByteArray id = QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
        base += QStringLiteral("/profile-") + QString::fromLatin1(id);
    }
    return base + QLatin1Char('/') + QLatin1String(ImageCacheConfig::kStoreKey);
}

namespace {

qint64 pixmapBytes(const QPixmap& pm) { return qint64(pm.width()) * pm.height() * std::max(1, pm.depth() / 8); }

QFuture<QPixmap> readyFuture(const QPixmap& pm) {
    QPromise<QPixmap> p;
    p.start();
    p.addResult(pm);
    p.finish();
    return p.future();
}

// The decoded picture in the form a pixmap keeps (opaque: RGB32, else
// premultiplied ARGB32), worked out on the worker thread: turning it into a
// pixmap on the main thread then converts and scans nothing.
QImage displayReady(QImage img) {
    if (img.isNull()) return img;
    if (!img.hasAlphaChannel()) {
        if (img.format() != QImage::Format_RGB32) img.convertTo(QImage::Format_RGB32);
        return img;
    }
    if (img.format() != QImage::Format_ARGB32_Premultiplied) img.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255) return img;
    }
    // Every pixel is opaque: the same bits read as RGB32.
    img.reinterpretAsFormat(QImage::Format_RGB32);
    return img;
}

QPixmap toPixmap(QImage image) {
    return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection);
}

// The decoded picture and whether it was written to its cache file.
struct DecodeResult {
    QImage image;
    bool stored = false;
};
}  // namespace

QImage decodeImageScaled(QIODevice* device, int maxWidth) {
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && maxWidth > 0 && size.width() > maxWidth) {
        const int h = std::max(1, int(qint64(size.height()) * maxWidth / size.width()));
        reader.setScaledSize(QSize(maxWidth, h));
    }
    QImage img = reader.read();
    if (!img.isNull() && maxWidth > 0 && img.width() > maxWidth)  // a format that could not say its size
        img = img.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    return img;
}

NetworkImageLoader::NetworkImageLoader(NetworkImageSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    if (settings_.cacheFolder.isEmpty()) settings_.cacheFolder = defaultImageCacheFolder();
    disk_ = std::make_unique<ImageDiskCache>(settings_.cacheFolder, settings_.maxCachedObjects,
                                             settings_.staleAfterSecs, settings_.clock);
    network_ = new QNetworkAccessManager(this);
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    pool_.setMaxThreadCount(2);
    pool_.setExpiryTimeout(settings_.idleWorkerExpiryMs);
    memory_.setMaxCost(qsizetype(std::max<qint64>(1, settings_.memoryCacheBytes)));
    // The application's child outlives its GUI part: a reply aborted in the
    // destructor would make a pixmap with no GUI left. End the work while it is there.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &NetworkImageLoader::shutDown);
}

namespace {
// Replies are silenced before they are aborted, so none reports into a loader
// that is ending.
void dropReplies(QNetworkAccessManager* network) {
    for (QNetworkReply* reply : network->findChildren<QNetworkReply*>()) {
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        delete reply;
    }
}
}  // namespace

NetworkImageLoader::~NetworkImageLoader() {
    if (g_shared == this) g_shared = nullptr;
    dropReplies(network_);
    pool_.waitForDone();
    // No pixmap is made here (the GUI may be gone): waiters still left are cancelled.
    pending_.clear();
}

void NetworkImageLoader::shutDown() {
    if (stopped_) return;
    stopped_ = true;
    dropReplies(network_);
    pool_.waitForDone();
    const auto pending = std::exchange(pending_, {});
    for (const auto& p : pending) p->resolve(QPixmap());
    memory_.clear();
    disk_->flush();
}

NetworkImageLoader& NetworkImageLoader::shared() {
    if (!g_shared) g_shared = new NetworkImageLoader(NetworkImageSettings{}, QCoreApplication::instance());
    return *g_shared;
}

void NetworkImageLoader::setShared(NetworkImageLoader* loader) { g_shared = loader; }

bool NetworkImageLoader::isNetworkAddress(const QString& address) { return isHttpAddress(address); }

QString NetworkImageLoader::assetResourcePath(const QString& address) {
    if (!address.startsWith(QLatin1String("assets/"))) return {};
    if (address.contains(QLatin1Char('\\')) || address.contains(QLatin1Char(':'))) return {};
    const QStringList parts = address.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String(".")) return {};
    return QStringLiteral(":/") + address;
}

QPixmap NetworkImageLoader::cached(const QString& address) const {
    const QPixmap* pm = memory_.object(address);
    return pm ? *pm : QPixmap();
}

qint64 NetworkImageLoader::memoryCacheBytesUsed() const { return qint64(memory_.totalCost()); }

void NetworkImageLoader::clearMemoryCache() { memory_.clear(); }

void NetworkImageLoader::insertMemory(const QString& key, const QPixmap& pm) {
    if (pm.isNull()) return;
    const qint64 cost = std::max<qint64>(1, pixmapBytes(pm));
    memory_.insert(key, new QPixmap(pm), qsizetype(cost));
    peakMemoryBytes_ = std::max(peakMemoryBytes_, qint64(memory_.totalCost()));
}

QDateTime NetworkImageLoader::now() const {
    return settings_.clock ? settings_.clock() : QDateTime::currentDateTimeUtc();
}

QFuture<QPixmap> NetworkImageLoader::load(const QString& address, ImageRevalidation when) {
    if (stopped_) return readyFuture(QPixmap());
    const bool askServer = when == ImageRevalidation::Now;
    if (!askServer)
        if (const QPixmap* pm = memory_.object(address)) return readyFuture(*pm);
    if (auto it = pending_.find(address); it != pending_.end()) return (*it)->addWaiter();

    const bool network = address.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
    QString assetPath;
    if (network) {
        if (!isNetworkAddress(address)) return readyFuture(QPixmap());
    } else {
        assetPath = assetResourcePath(address);
        if (assetPath.isEmpty()) {
            logLine(QStringLiteral("Image asset refused: ") + address);
            return readyFuture(QPixmap());
        }
    }

    auto p = std::make_shared<Pending>();
    pending_.insert(address, p);
    QFuture<QPixmap> f = p->addWaiter();

    if (!network) {
        decodeFile(address, assetPath, p, false);
        return f;
    }
    const std::optional<ImageDiskCache::Kept> kept = disk_->lookup(address);
    if (kept && kept->fresh && !askServer)
        decodeFile(address, kept->path, p, true);
    else
        startNetwork(address, p, kept);
    return f;
}

void NetworkImageLoader::decodeFile(const QString& key, const QString& path, std::shared_ptr<Pending> p,
                                    bool fromDisk) {
    const int maxWidth = settings_.maxDecodedWidth;
    QtConcurrent::run(&pool_, [path, maxWidth] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QImage();
        return displayReady(decodeImageScaled(&f, maxWidth));
    }).then(this, [this, key, fromDisk](QFuture<QImage> done) {
        QImage img = done.resultCount() > 0 ? done.takeResult() : QImage();
        if (img.isNull() && fromDisk) disk_->remove(key);  // a damaged file is fetched again next time
        finish(key, std::move(img));
    });
}

void NetworkImageLoader::startNetwork(const QString& url, std::shared_ptr<Pending> p,
                                      std::optional<ImageDiskCache::Kept> kept) {
    QNetworkRequest req{QUrl(url)};
    if (kept) {
        if (!kept->etag.isEmpty()) req.setRawHeader("If-None-Match", kept->etag.toLatin1());
        if (!kept->lastModified.isEmpty()) req.setRawHeader("If-Modified-Since", kept->lastModified.toLatin1());
    }
    req.setTransferTimeout(settings_.transferTimeoutMs);
    req.setMaximumRedirectsAllowed(5);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    ++networkRequests_;
    QNetworkReply* reply = network_->get(req);
    if (settings_.totalTimeoutMs > 0) QTimer::singleShot(settings_.totalTimeoutMs, reply, &QNetworkReply::abort);
    const qint64 limit = settings_.maxDownloadBytes;
    // The reply holds at most one read buffer ahead of what was taken here, so
    // an oversized answer is stopped by the bytes received so far, not once the
    // network layer has read all of it.
    reply->setReadBufferSize(kImageReadBufferBytes);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit] {
        // Refused by the announced length before a byte of the body is read.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > limit) reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [this, reply, body, limit] {
        const QByteArray chunk = reply->readAll();
        networkBytesRead_ += chunk.size();
        if (body->size() + chunk.size() > limit) {
            body->clear();
            reply->abort();
            return;
        }
        body->append(chunk);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, p, body, limit, kept] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && reply->isOpen()) {
            const QByteArray rest = reply->readAll();
            networkBytesRead_ += rest.size();
            body->append(rest);
        }
        const ImageFreshness freshness =
            imageFreshnessFrom({reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"),
                                reply->rawHeader("Date"), reply->rawHeader("ETag"), reply->rawHeader("Last-Modified")},
                               now());
        if (kept && reply->error() == QNetworkReply::NoError && status == 304) {
            disk_->markRevalidated(url, freshness);
            decodeFile(url, kept->path, p, true);
            return;
        }
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || body->size() > limit) {
            // With no answer, or the server in trouble, the kept picture beats an empty box;
            // a picture the server says is gone is not shown.
            if (kept && (status == 0 || status >= 500))
                decodeFile(url, kept->path, p, true);
            else
                finish(url, QImage());
            return;
        }
        decodeDownloaded(url, std::move(*body), p, freshness);
    });
}

void NetworkImageLoader::decodeDownloaded(const QString& url, QByteArray bytes, std::shared_ptr<Pending> p,
                                          ImageFreshness freshness) {
    const int maxWidth = settings_.maxDecodedWidth;
    const bool mayStore = freshness.mayStore;
    const QString path = disk_->pathFor(url);
    // A picture its answer says not to store is shown from memory only, and an older kept copy goes.
    if (!mayStore) disk_->remove(url);
    QtConcurrent::run(&pool_, [bytes = std::move(bytes), path, maxWidth, mayStore] {
        DecodeResult r;
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        r.image = displayReady(decodeImageScaled(&buf, maxWidth));
        if (r.image.isNull() || !mayStore) return r;  // never keep what cannot be shown
        QSaveFile f(path);
        r.stored = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
        return r;
    }).then(this, [this, url, freshness = std::move(freshness)](QFuture<DecodeResult> done) {
        DecodeResult r = done.resultCount() > 0 ? done.takeResult() : DecodeResult{};
        if (r.stored) disk_->recordStored(url, freshness);
        finish(url, std::move(r.image));
    });
}

void NetworkImageLoader::finish(const QString& key, QImage image) {
    if (stopped_) return;
    auto p = pending_.take(key);
    const QPixmap pm = toPixmap(std::move(image));
    insertMemory(key, pm);
    if (p) p->resolve(pm);
}
