/*
 * Fetches one installer over HTTP into a newly created file and prepares a folder private to the
 * user. download() checks the address, then hands over to a job that holds its own network client,
 * file, timers and promise. Network signals drive the job: headers set the bound, arriving data is
 * checked and written, and the end of the reply settles the future. A refusal, time-out or failed
 * write leaves its mark and aborts the reply, so these endings meet in onFinished, which picks the
 * reason and removes the partial file.
 */
#include "app/InstallerDownloader.h"

#include "core/WebAddress.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

QString defaultInstallerFolder() {
#ifdef _WIN32
    return QDir::tempPath() + QStringLiteral("/kavoro-update");
#else
    // The user id keeps users of a shared temporary folder apart: under one common name, the first
    // user's folder would fail the owner check for the others.
    return QDir::tempPath() + QStringLiteral("/kavoro-update-") + QString::number(::getuid());
#endif
}

bool preparePrivateFolder(const QString& folder, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
#ifdef _WIN32
    // The per-user temporary folder is already private to the user.
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot create ") + folder);
    return true;
#else
    const QByteArray native = QFile::encodeName(folder);
    // The mode is given at creation, so the folder is never open to others, even briefly. An
    // existing entry passes here and is judged by the checks below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QStringLiteral("cannot create ") + folder);
    struct stat st {};
    // lstat describes the entry itself, so a symbolic link fails the folder test instead of being
    // followed.
    if (::lstat(native.constData(), &st) != 0) return fail(QStringLiteral("cannot inspect ") + folder);
    // In a shared temporary folder another user could have placed a link or a
    // folder of theirs under our name beforehand.
    if (!S_ISDIR(st.st_mode)) return fail(folder + QStringLiteral(" is not a folder"));
    if (st.st_uid != ::getuid()) return fail(folder + QStringLiteral(" belongs to another user"));
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return fail(QStringLiteral("cannot make ") + folder + QStringLiteral(" private"));
    return true;
#endif
}

qint64 freeBytesAt(const QString& folder) {
    const QStorageInfo volume(folder);
    // With 0 for an unknown disk, any positive reserve refuses the download.
    return volume.isValid() ? volume.bytesAvailable() : 0;
}

namespace {

// How often, in bytes written, the disk's free space is looked at again.
constexpr qint64 kFreeSpaceCheckEveryBytes = qint64(1) << 20;

// One transfer: lives until the reply ends, then deletes itself.
class InstallerDownloadJob : public QObject {
public:
    InstallerDownloadJob(QString path, InstallerDownloader::Progress progress, int stallMs, int deadlineMs,
                         InstallerLimits limits)
        : path_(std::move(path)), file_(path_), progress_(std::move(progress)), limits_(std::move(limits)) {
        stall_.setSingleShot(true);
        stall_.setInterval(stallMs);
        connect(&stall_, &QTimer::timeout, this, [this] {
            // Marked before abort(), which can run onFinished at once; without the mark only the
            // reply's cancellation error would be reported.
            stalled_ = true;
            if (reply_) reply_->abort();
        });
        deadline_.setSingleShot(true);
        deadline_.setInterval(deadlineMs);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            overDeadline_ = true;
            if (reply_) reply_->abort();
        });
    }

    // Each early exit settles the promise first, so the caller receives an already failed future
    // and not a thrown exception.
    QFuture<QString> start(const QUrl& url) {
        QFuture<QString> future = promise_.future();
        promise_.start();

        if (QFile::exists(path_) && !QFile::remove(path_)) {
            failNow(QStringLiteral("cannot delete the older installer"));
            deleteLater();
            return future;
        }
        // NewOnly: exclusive create, so nothing placed there in between is reused.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            failNow(QStringLiteral("cannot create ") + path_ + QStringLiteral(": ") + file_.errorString());
            deleteLater();
            return future;
        }
        file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // No length is known yet: this asks only whether the disk is already below the reserve.
        if (!roomFor(0)) {
            file_.close();
            QFile::remove(path_);
            failNow(QStringLiteral("not enough free space for the installer"));
            deleteLater();
            return future;
        }

        QNetworkRequest request(url);
        // Redirects are followed, except from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // Uncompressed, so the announced length is the length of the file.
        request.setRawHeader("Accept-Encoding", "identity");
        reply_ = nam_.get(request);
        // Read no further ahead than one buffer: an answer far over its bound never sits in memory.
        reply_->setReadBufferSize(qint64(1) << 20);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &InstallerDownloadJob::onMetaData);
        connect(reply_, &QNetworkReply::readyRead, this, &InstallerDownloadJob::onReadyRead);
        connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            // Starting a running timer begins its count anew, so progress earns another full stall
            // interval. The deadline is started once and not extended.
            stall_.start();
            if (total > 0 && progress_) progress_(static_cast<double>(received) / static_cast<double>(total));
        });
        connect(reply_, &QNetworkReply::finished, this, &InstallerDownloadJob::onFinished);
        stall_.start();
        deadline_.start();
        return future;
    }

private:
    // The announced length bounds the file; one over the limit, or one the disk
    // cannot hold, is refused before a byte is written.
    void onMetaData() {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // Without a length announced_ stays -1, and maxBytes alone bounds the file.
        if (!length.isValid()) return;
        announced_ = length.toLongLong();
        if (announced_ > limits_.maxBytes)
            refuse(QStringLiteral("the installer announced is larger than ") + QString::number(limits_.maxBytes) +
                   QStringLiteral(" bytes"));
        else if (!roomFor(announced_))
            refuse(QStringLiteral("not enough free space for the installer"));
    }

    void onReadyRead() {
        stall_.start();
        if (!refusal_.isEmpty()) return;
        const QByteArray chunk = reply_->readAll();
        if (chunk.isEmpty()) return;
        const qint64 bound = announced_ >= 0 ? std::min(announced_, limits_.maxBytes) : limits_.maxBytes;
        // Checked before writing, so the file never exceeds the bound: with 10,000 bytes announced
        // and 9,000 written, a chunk of 1,000 is kept and one of 1,001 is refused whole.
        if (written_ + chunk.size() > bound) {
            refuse(QStringLiteral("the installer is larger than ") + QString::number(bound) + QStringLiteral(" bytes"));
            return;
        }
        // The disk is asked only when a chunk crosses a 1,048,576-byte step: going from 1,000,000
        // to 1,060,000 changes the quotient from 0 to 1. The rest of the announced length must
        // then fit, or just this chunk when none was announced.
        if (written_ / kFreeSpaceCheckEveryBytes != (written_ + chunk.size()) / kFreeSpaceCheckEveryBytes &&
            !roomFor(announced_ >= 0 ? announced_ - written_ : chunk.size())) {
            refuse(QStringLiteral("not enough free space for the installer"));
            return;
        }
        if (file_.write(chunk) != chunk.size()) {
            writeFailed_ = true;
            reply_->abort();
            return;
        }
        written_ += chunk.size();
    }

    // Whether `bytes` more fit on the disk above the reserve.
    bool roomFor(qint64 bytes) const {
        // An empty freeSpace function switches the disk check off. Otherwise, with 200 MiB free
        // and 64 MiB in reserve, up to 136 MiB more fit.
        if (!limits_.freeSpace) return true;
        return limits_.freeSpace(QFileInfo(path_).absolutePath()) - limits_.reserveBytes >= bytes;
    }

    void refuse(const QString& why) {
        // The first reason is kept, and it is set before the abort that leads to onFinished.
        if (refusal_.isEmpty()) refusal_ = why;
        if (reply_) reply_->abort();
    }

    void onFinished() {
        stall_.stop();
        deadline_.stop();
        // Bytes still buffered are written before the lengths are compared. This can itself refuse
        // or fail, so the reason is chosen afterwards.
        if (refusal_.isEmpty() && reply_->bytesAvailable() > 0) onReadyRead();
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // The first cause that applies wins. The job's own marks precede the reply's error, which
        // after an abort tells only of a cancellation. The flush comes last because buffered bytes
        // can still fail to reach the disk.
        QString failure;
        if (!refusal_.isEmpty())
            failure = refusal_;
        else if (writeFailed_)
            failure = QStringLiteral("cannot write the installer: ") + file_.errorString();
        else if (stalled_)
            failure = QStringLiteral("the transfer stalled");
        else if (overDeadline_)
            failure = QStringLiteral("the transfer did not end in time");
        else if (reply_->error() != QNetworkReply::NoError)
            failure = reply_->errorString();
        else if (status < 200 || status > 299)
            failure = QStringLiteral("HTTP status ") + QString::number(status);
        else if (length.isValid() && length.toLongLong() != written_)
            failure = QStringLiteral("the installer is incomplete");
        else if (written_ == 0)
            failure = QStringLiteral("the installer is empty");
        else if (!file_.flush())
            failure = QStringLiteral("cannot write the installer: ") + file_.errorString();
        // Closed before the path is handed out or the file removed, as Windows may not delete an
        // open file.
        file_.close();
        // The reply is still emitting its signal, so deletion waits for the event loop; the null
        // pointer stops a late timer from using it.
        reply_->deleteLater();
        reply_ = nullptr;
        if (failure.isEmpty()) {
            promise_.addResult(path_);
            promise_.finish();
        } else {
            QFile::remove(path_);
            failNow(failure);
        }
        deleteLater();
    }

    void failNow(const QString& why) {
        // Stored, not thrown here: it surfaces where the future's result is taken.
        promise_.setException(std::make_exception_ptr(InstallerError(why.toStdString())));
        promise_.finish();
    }

    // Declared before file_, which is constructed from it.
    QString path_;
    QFile file_;
    InstallerDownloader::Progress progress_;
    InstallerLimits limits_;
    QNetworkAccessManager nam_;
    QNetworkReply* reply_ = nullptr;
    QTimer stall_;
    QTimer deadline_;
    QPromise<QString> promise_;
    qint64 written_ = 0;
    qint64 announced_ = -1;  // the answer's length, -1 while none was announced
    QString refusal_;
    bool stalled_ = false;
    bool overDeadline_ = false;
    bool writeFailed_ = false;
};

}  // namespace

QFuture<QString> InstallerDownloader::download(const QString& address, const QString& filePath,
                                               Progress onProgress) const {
    const QUrl url(address, QUrl::TolerantMode);
    // Refused before a job exists, so an older file at filePath stays untouched.
    if (!isHttpAddress(address)) {
        QPromise<QString> promise;
        promise.start();
        promise.setException(std::make_exception_ptr(InstallerError("the installer address is not http or https")));
        promise.finish();
        return promise.future();
    }
    // The job runs on signals and timers, so the calling thread needs an event loop.
    auto* job = new InstallerDownloadJob(filePath, std::move(onProgress), stallTimeoutMs_, deadlineMs_, limits_);
    return job->start(url);
}
