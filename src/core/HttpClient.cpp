/*
 * Sends HTTP requests through Qt's network layer and answers each with a future that holds the
 * response and its decoded JSON, or an exception. send() runs the request hooks, checks the
 * address, builds the body and starts the reply; timers and reply signals then work on one shared
 * Pending record. finishReply() collects the answer and has it decoded, on a worker thread when it
 * is large, and completeReply() settles the outcome and runs the response hooks. The API hooks at
 * the end add the session token to requests and end the session when the server says that token
 * has expired.
 */
#include "core/HttpClient.h"

#include "core/ApiException.h"
#include "core/JsonLimits.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "core/WebAddress.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <QUrlQuery>
#include <string_view>

using nlohmann::json;

namespace {

QString queryValueText(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// Every byte outside the unreserved set is encoded, so "+", "&" and "=" inside
// a value arrive as themselves.
QByteArray encodePairs(const QueryParams& params) {
    // The pair "q" and "a&b c" gives "q=a%26b%20c": a space becomes %20, not "+".
    QByteArray out;
    for (const auto& [key, value] : params) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(key);
        out += '=';
        out += QUrl::toPercentEncoding(queryValueText(value));
    }
    return out;
}

// Header parameter values of a multipart part: no line breaks, quotes escaped.
QByteArray dispositionValue(const QString& s) {
    // A line break here would end the header line early and start another, and a bare quote would
    // close the parameter.
    QByteArray b = s.toUtf8();
    b.replace('\r', "").replace('\n', "").replace('"', "%22");
    return b;
}

// A form as multipart/form-data: its bytes and the boundary they use.
struct MultipartBody {
    QByteArray bytes;
    QByteArray boundary;
};

// Builds the whole body in memory, fields first and then files. If a file cannot be opened, it
// returns nothing and puts the path in `unreadable`, so send() fails before anything goes out.
std::optional<MultipartBody> encodeMultipart(const FormData& form, QString* unreadable) {
    MultipartBody body;
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    body.boundary = "boundary_.oOo._";
    // The alphabet has 26 + 26 + 10 = 62 characters, so bounded(62) gives 0 to 61 and never picks
    // the closing zero byte. 32 random characters make it practically impossible for the data to
    // contain the boundary, which would cut a part short.
    for (int i = 0; i < 32; ++i) body.boundary += kAlphabet[QRandomGenerator::global()->bounded(62)];
    auto part = [&body](const QByteArray& disposition, const QByteArray* type, const QByteArray& data) {
        body.bytes += "--" + body.boundary + "\r\nContent-Disposition: " + disposition + "\r\n";
        if (type) body.bytes += "Content-Type: " + *type + "\r\n";
        body.bytes += "\r\n" + data + "\r\n";
    };
    for (const auto& [name, value] : form.fields)
        part(QByteArray("form-data; name=\"") + dispositionValue(name) + '"', nullptr, queryValueText(value).toUtf8());
    for (const FilePart& f : form.files) {
        QByteArray bytes = f.data;
        // A file path takes precedence over bytes given in `data`.
        if (!f.filePath.isEmpty()) {
            QFile file(f.filePath);
            if (!file.open(QIODevice::ReadOnly)) {
                *unreadable = f.filePath;
                return std::nullopt;
            }
            bytes = file.readAll();
        }
        const QByteArray type = dispositionValue(f.contentType);
        part(QByteArray("form-data; name=\"") + dispositionValue(f.field) + "\"; filename=\"" +
                 dispositionValue(f.fileName) + '"',
             &type, bytes);
    }
    // The two dashes after the boundary mark the end of the form; a form without parts consists of
    // this line alone.
    body.bytes += "--" + body.boundary + "--\r\n";
    return body;
}

// Only these may be sent again when a connection drops before the answer.
bool isIdempotent(const QByteArray& method) { return method == "GET" || method == "HEAD" || method == "OPTIONS"; }

// The body of a request that changes something on the server, readable once:
// when a kept-alive connection drops after the request went out, the network
// layer would send it again on its own (a second purchase, a second message);
// this body cannot be rewound once read, so that resend fails instead.
class SingleUseUpload : public QIODevice {
public:
    // Unbuffered keeps QIODevice from reading ahead, so read_ moves only by what the reader asked
    // for.
    explicit SingleUseUpload(QByteArray data) : data_(std::move(data)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device cannot seek, which leaves reset() as the one way back to the start.
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data_.size() - read_; }
    qint64 size() const override { return data_.size(); }
    // Nothing handed out yet: starting over is no resend.
    bool reset() override { return read_ == 0; }
    bool atEnd() const override { return read_ >= data_.size(); }

protected:
    // With 10 bytes and a max of 8, the calls return 8, then 2, then -1 for the end. 0 is returned
    // only when nothing was asked for and bytes remain.
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min(max, qint64(data_.size()) - read_);
        if (n <= 0) return data_.isEmpty() || read_ >= data_.size() ? -1 : 0;
        std::memcpy(out, data_.constData() + read_, size_t(n));
        read_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 read_ = 0;
};

// Leaves exactly one slash at the seam when the base has at most one: "/v1/" with "/a" and "/v1"
// with "a" both give "/v1/a". An empty path gives the base unchanged.
QString joinBase(const QString& base, const QString& path) {
    if (base.isEmpty()) return path;
    if (base.endsWith(u'/') && path.startsWith(u'/')) return base + path.mid(1);
    if (!base.endsWith(u'/') && !path.isEmpty() && !path.startsWith(u'/')) return base + u'/' + path;
    return base + path;
}

template <typename E>
QFuture<ApiResponse> failedFuture(const E& error) {
    // The template keeps the error's concrete type: make_exception_ptr copies the static type, so
    // a base class parameter would slice it.
    QPromise<ApiResponse> p;
    p.start();
    p.setException(std::make_exception_ptr(error));
    p.finish();
    return p.future();
}

// Fills in the scheme's default port, so an https address without a port and one with :443 count
// as the same origin.
int effectivePort(const QUrl& u) {
    return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
        a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// A response carries this hash in place of the Authorization header it was asked with: enough to
// compare tokens later without passing the token around.
QByteArray bearerDigest(const QByteArray& authorization) {
    return QCryptographicHash::hash(authorization, QCryptographicHash::Sha256);
}

QString kindName(HttpException::Kind k) {
    switch (k) {
    case HttpException::Kind::connectTimeout: return QStringLiteral("connect timeout");
    case HttpException::Kind::receiveTimeout: return QStringLiteral("receive timeout");
    case HttpException::Kind::deadline: return QStringLiteral("total deadline");
    case HttpException::Kind::connection: return QStringLiteral("connection error");
    case HttpException::Kind::badStatus: return QStringLiteral("bad status");
    case HttpException::Kind::invalidRequest: return QStringLiteral("invalid request");
    case HttpException::Kind::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

}  // namespace

// ---- HttpRequest ----

QUrl HttpRequest::resolvedUrl() const {
    // An absolute path ignores baseUrl. Parameters already in the path stay in front: "/s?a=1"
    // with b = 2 ends in "?a=1&b=2".
    QUrl url(isAbsolute() ? path : joinBase(baseUrl, path));
    if (!query.isEmpty()) {
        QByteArray q = url.query(QUrl::FullyEncoded).toUtf8();
        const QByteArray extra = encodePairs(query);
        if (!q.isEmpty()) q += '&';
        q += extra;
        // Both parts are percent-encoded by now; StrictMode takes them as they are instead of
        // trying to repair them.
        url.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    }
    return url;
}

// Names match without regard to case, so setting "authorization" replaces the value of
// "Authorization" and keeps the first spelling instead of sending the header twice.
void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// ---- HttpException ----

HttpException::HttpException(Kind kind, QString message, ApiResponse response)
    : kind_(kind), message_(std::move(message)), response_(std::move(response)), what_(toString().toUtf8()) {}

// A bad status also shows its number, as in "HttpException(bad status 404): " followed by the
// message.
QString HttpException::toString() const {
    QString s = QStringLiteral("HttpException(") + kindName(kind_);
    if (kind_ == Kind::badStatus) s += QStringLiteral(" ") + QString::number(response_.status);
    return s + QStringLiteral("): ") + message_;
}

// ---- HttpClient ----

struct HttpClient::Pending {
    // Settled by finishReply() or completeReply(). If the record is dropped before that, the
    // promise's destructor cancels the future.
    QPromise<ApiResponse> promise;
    QPointer<QNetworkReply> reply;
    // Both timers are children of the reply, so use them only while `reply` is not null.
    QTimer* timer = nullptr;
    QTimer* deadline = nullptr;
    // 0 or less means no limit.
    qint64 maxBytes = 0;
    bool envelopeOnly = false;
    // Tells whether the one silence timer is measuring the connect phase or the receive phase.
    bool sent = false;
    // This flag and `timedOut` are set before abort(): the aborted reply itself only reports a
    // cancellation, not why.
    bool tooLarge = false;
    std::optional<HttpException::Kind> timedOut;
    // What the reply said, kept for the step after an off-thread decode.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// The body as decoded: absent when empty or not JSON.
struct HttpClient::Decoded {
    std::optional<json> body;
    bool tooDeep = false;
};

namespace {
// Measures the nesting on the raw text first, so that a value nested too deeply is never built.
// Blank text and invalid JSON leave the body absent without throwing.
HttpClient::Decoded decodeBody(const QByteArray& raw, bool envelopeOnly) {
    HttpClient::Decoded d;
    if (raw.trimmed().isEmpty()) return d;
    const std::string_view text(raw.constData(), size_t(raw.size()));
    d.tooDeep = jsonNestingDepth(text) > kJsonMaxDepth;
    if (d.tooDeep) return d;
    if (!envelopeOnly) {
        json decoded = json::parse(text.begin(), text.end(), nullptr, false);
        if (!decoded.is_discarded()) d.body = std::move(decoded);
        return d;
    }
    // Containers of the top level are skipped as they start, so none is ever built.
    json decoded = json::parse(
        text.begin(), text.end(),
        [](int depth, json::parse_event_t event, json&) {
            // The root opens at depth 0 and its direct children at depth 1. Refusing openings at
            // depth 1 turns {"code":"x","data":[1]} into {"code":"x"}.
            return depth != 1 ||
                (event != json::parse_event_t::object_start && event != json::parse_event_t::array_start);
        },
        false);
    if (decoded.is_discarded()) return d;
    // A skipped object can stay behind as a discarded member: the envelope holds none.
    if (decoded.is_object())
        for (auto it = decoded.begin(); it != decoded.end();)
            it = it->is_discarded() ? decoded.erase(it) : std::next(it);
    d.body = std::move(decoded);
    return d;
}
}  // namespace

HttpClient::HttpClient(HttpClientOptions options, QObject* parent)
    : QObject(parent), options_(options), nam_(new QNetworkAccessManager(this)) {
    // A redirect is followed only to the same scheme, host and port, so the request's headers do
    // not travel to another host.
    nam_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

HttpClient::~HttpClient() {
    // Fail what is still in flight instead of leaving its futures hanging.
    const auto replies = nam_->findChildren<QNetworkReply*>();
    // abort() emits finished, so finishReply() runs now, while the client's members still exist.
    for (QNetworkReply* r : replies) r->abort();
}

// Hooks run in the order they were added.
void HttpClient::addInterceptor(HttpInterceptor interceptor) { interceptors_.push_back(std::move(interceptor)); }

QFuture<ApiResponse> HttpClient::get(const QString& path, const QueryParams& query) {
    HttpRequest r;
    r.method = "GET";
    r.path = path;
    r.query = query;
    return send(std::move(r));
}

QFuture<ApiResponse> HttpClient::post(const QString& path, const FormData& body, const RequestOptions& options) {
    HttpRequest r;
    r.method = "POST";
    r.path = path;
    r.form = body;
    // Decides the encoding in send(): a url-encoded type gives a url-encoded body, anything else
    // or none gives multipart.
    r.contentType = options.contentType;
    for (const auto& [k, v] : options.headers) r.setHeader(k, v);
    return send(std::move(r));
}

QFuture<ApiResponse> HttpClient::send(HttpRequest request) {
    // Hooks come before the address is resolved because they may still set the base address and
    // headers; the check below therefore sees the final address.
    for (const auto& i : interceptors_)
        if (i.onRequest) i.onRequest(request);

    const QUrl url = request.resolvedUrl();
    if (!isHttpAddress(url.toString(QUrl::FullyEncoded)))
        return failedFuture(HttpException(HttpException::Kind::invalidRequest,
                                          QStringLiteral("not an http(s) address: ") + loggableAddress(url)));

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto& [k, v] : request.headers) req.setRawHeader(k, v);

    QNetworkReply* reply = nullptr;
    if (request.form) {
        const FormData& form = *request.form;
        // A prefix match, so a type followed by parameters such as a charset still counts as
        // url-encoded.
        const bool urlEncoded =
            request.contentType && request.contentType->startsWith(kUrlEncodedContentType, Qt::CaseInsensitive);
        QByteArray body;
        if (urlEncoded) {
            if (!form.files.isEmpty())
                return failedFuture(HttpException(HttpException::Kind::invalidRequest,
                                                  QStringLiteral("file parts cannot be sent url-encoded")));
            req.setHeader(QNetworkRequest::ContentTypeHeader, *request.contentType);
            body = encodePairs(form.fields);
        } else {
            QString unreadable;
            std::optional<MultipartBody> multipart = encodeMultipart(form, &unreadable);
            if (!multipart)
                return failedFuture(
                    HttpException(HttpException::Kind::invalidRequest, QStringLiteral("cannot read ") + unreadable));
            req.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=\"") + multipart->boundary + '"');
            body = std::move(multipart->bytes);
        }
        if (isIdempotent(request.method)) {
            // The body goes in as plain bytes, which the network layer can send again after a
            // dropped connection.
            reply = nam_->sendCustomRequest(req, request.method, body);
        } else {
            // Sent as it is read, never buffered for a resend; over HTTP/1.1,
            // where a dropped connection shows as such.
            req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
            // A sequential device does not tell Qt its length; unbuffered uploads need it stated
            // here.
            req.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
            auto* upload = new SingleUseUpload(std::move(body));
            reply = nam_->sendCustomRequest(req, request.method, upload);
            // The device is read after send() has returned, so the reply owns it and frees it with
            // itself. The reply only exists once the request is sent, hence the late parent.
            upload->setParent(reply);
        }
    } else {
        reply = nam_->sendCustomRequest(req, request.method);
    }

    auto p = std::make_shared<Pending>();
    p->reply = reply;
    p->promise.start();
    QFuture<ApiResponse> future = p->promise.future();

    p->timer = new QTimer(reply);
    p->timer->setSingleShot(true);
    p->timer->setTimerType(Qt::PreciseTimer);
    // The finished handler holds the record strongly; the timer and progress handlers hold it
    // weakly and do nothing once it is gone.
    std::weak_ptr<Pending> weak = p;
    // Each sign of life starts the receive timeout afresh, so it limits the silence between events
    // and not the length of the whole answer.
    auto restartReceive = [this, weak] {
        if (auto s = weak.lock()) {
            s->sent = true;
            s->timer->start(options_.receiveTimeoutMs);
        }
    };
    connect(p->timer, &QTimer::timeout, reply, [weak] {
        if (auto s = weak.lock()) {
            // Must be set before abort(), whose finished signal can lead straight into
            // completeReply(), where it is read.
            s->timedOut = s->sent ? HttpException::Kind::receiveTimeout : HttpException::Kind::connectTimeout;
            if (s->reply) s->reply->abort();
        }
    });
    connect(reply, &QNetworkReply::requestSent, p->timer, restartReceive);
    connect(reply, &QNetworkReply::metaDataChanged, p->timer, restartReceive);
    connect(reply, &QNetworkReply::readyRead, p->timer, restartReceive);
    // Keeps a slow upload alive while bytes are moving. Before requestSent it renews the connect
    // timeout, afterwards the receive timeout.
    connect(reply, &QNetworkReply::uploadProgress, p->timer, [this, weak](qint64 sentBytes, qint64) {
        if (auto s = weak.lock(); s && sentBytes > 0)
            s->timer->start(s->sent ? options_.receiveTimeoutMs : options_.connectTimeoutMs);
    });
    // However the answer trickles, the request ends by its total deadline.
    p->deadline = new QTimer(reply);
    p->deadline->setSingleShot(true);
    connect(p->deadline, &QTimer::timeout, reply, [weak] {
        if (auto s = weak.lock()) {
            s->timedOut = HttpException::Kind::deadline;
            if (s->reply) s->reply->abort();
        }
    });
    // A total of 0 or less switches the deadline off.
    if (options_.totalTimeoutMs > 0) p->deadline->start(options_.totalTimeoutMs);
    qint64 maxBytes = options_.maxAnswerBytes;
    // A request can tighten the client's limit but not raise it: client 10 and request 20 give 10,
    // client 10 and request 5 give 5. With no client limit, the request's own applies.
    if (request.maxAnswerBytes && *request.maxAnswerBytes > 0)
        maxBytes = maxBytes > 0 ? std::min(maxBytes, *request.maxAnswerBytes) : *request.maxAnswerBytes;
    p->maxBytes = maxBytes;
    p->envelopeOnly = request.envelopeOnly;
    connect(reply, &QNetworkReply::downloadProgress, p->timer, [weak, maxBytes](qint64 received, qint64 total) {
        auto s = weak.lock();
        // An unknown total arrives as -1 and does not trip the limit. A declared length above it
        // ends the request at the first progress signal, before the body is fetched.
        if (!s || maxBytes <= 0 || (received <= maxBytes && total <= maxBytes)) return;
        s->tooLarge = true;
        if (s->reply) s->reply->abort();
    });
    // This strong reference keeps the record alive until the reply is done.
    connect(reply, &QNetworkReply::finished, this, [this, p] { finishReply(p); });
    p->timer->start(options_.connectTimeoutMs);
    return future;
}

// Takes everything needed from the reply before it is deleted, then hands over to completeReply(),
// directly or after a decode on a worker thread.
void HttpClient::finishReply(const std::shared_ptr<Pending>& p) {
    QNetworkReply* reply = p->reply;
    if (!reply) return;
    // Without the stops, a timer firing during a long decode would mark an answer that has already
    // arrived as timed out.
    p->timer->stop();
    p->deadline->stop();
    // Deferred because this runs inside the reply's own signal.
    reply->deleteLater();

    ApiResponse resp;
    resp.url = reply->url();
    const QNetworkRequest sent = reply->request();
    // The reply's address is the one that answered after redirects. The digest is kept only when
    // its origin is the one the token was sent to; onApiResponse() relies on that.
    if (sent.hasRawHeader("Authorization") && sameOrigin(resp.url, sent.url()))
        resp.sentBearerDigest = bearerDigest(sent.rawHeader("Authorization"));
    // Progress signals need not report every byte, so what is waiting is measured again before it
    // is read. This test comes first: an answer that is too large is reported as such even if a
    // timer fired too.
    if (p->tooLarge || (p->maxBytes > 0 && reply->isOpen() && reply->bytesAvailable() > p->maxBytes)) {
        p->promise.setException(std::make_exception_ptr(
            ApiException(QStringLiteral("Answer too large from ") + loggableAddress(resp.url))));
        p->promise.finish();
        return;
    }
    // Stays 0 when no HTTP answer arrived; completeReply() takes that as a failed or cancelled
    // connection.
    resp.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    resp.headers = reply->rawHeaderPairs();
    // An aborted reply may already be closed and cannot be read.
    if (reply->isOpen()) resp.rawBody = reply->readAll();
    p->error = reply->error();
    // Small bodies are decoded in place; parsing a large one here would block the client's thread.
    if (resp.rawBody.size() < kDecodeOffMainThreadBytes) {
        Decoded decoded = decodeBody(resp.rawBody, p->envelopeOnly);
        completeReply(p, std::move(resp), std::move(decoded));
        return;
    }
    const QByteArray raw = resp.rawBody;
    // The worker gets copies only and never touches the record; the byte array shares its data, so
    // its copy is cheap. With the client as context, the continuation runs on the client's thread
    // and not on the worker's.
    QtConcurrent::run([raw, envelopeOnly = p->envelopeOnly] {
        return decodeBody(raw, envelopeOnly);
    }).then(this, [this, p, resp = std::move(resp)](Decoded decoded) mutable {
        completeReply(p, std::move(resp), std::move(decoded));
    });
}

// Settles the promise on each path, and the order of the tests matters: timeout, no status, bad
// status, broken transfer, too deep, success.
void HttpClient::completeReply(const std::shared_ptr<Pending>& p, ApiResponse resp, Decoded decoded) {
    const QString where = loggableAddress(resp.url);
    auto failApi = [&](const QString& message) {
        p->promise.setException(std::make_exception_ptr(ApiException(message)));
        p->promise.finish();
    };
    resp.body = std::move(decoded.body);
    const bool tooDeep = decoded.tooDeep;

    auto fail = [&](HttpException::Kind kind, const QString& message, ApiResponse r = {}) {
        p->promise.setException(std::make_exception_ptr(HttpException(kind, message, std::move(r))));
        p->promise.finish();
    };

    // Qt's own error text names the whole address, user information and query
    // included: the failure names the error and the loggable address instead.
    const QString transportError =
        QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(p->error))) +
        QStringLiteral(" from ") + where;
    // Tested first because a timeout aborts the reply, which would otherwise look like a
    // cancellation by the caller.
    if (p->timedOut) {
        fail(*p->timedOut,
             (*p->timedOut == HttpException::Kind::deadline ? QStringLiteral("total deadline passed for ")
                                                            : QStringLiteral("no answer in time from ")) +
                 where);
        return;
    }
    if (resp.status == 0) {
        fail(p->error == QNetworkReply::OperationCanceledError ? HttpException::Kind::cancelled
                                                               : HttpException::Kind::connection,
             transportError);
        return;
    }
    // Comes before the transport error because Qt also sets an error for statuses such as 404,
    // which would then pass as a connection failure. The response goes along, so the caller can
    // still read the server's body.
    if (resp.status < 200 || resp.status > 299) {
        fail(HttpException::Kind::badStatus, QStringLiteral("status %1 from %2").arg(resp.status).arg(where), resp);
        return;
    }
    // A good status with an error means the transfer broke off later, for example after half the
    // body; the partial answer is not handed out.
    if (p->error != QNetworkReply::NoError) {
        fail(HttpException::Kind::connection, transportError);
        return;
    }
    if (tooDeep) {
        // Refused whole: a value this deep would exhaust the stack when copied or written.
        failApi(QStringLiteral("Answer nested too deeply from ") + where);
        return;
    }
    // Hooks see answers with a status from 200 to 299 only, already decoded, and before the
    // caller's future gets its result.
    for (const auto& i : interceptors_) {
        if (!i.onResponse) continue;
        try {
            i.onResponse(resp);
        } catch (...) {
            // A response step never turns a good answer into a failure.
        }
    }
    p->promise.addResult(std::move(resp));
    p->promise.finish();
}

// ---- the API interceptor ----

void onApiRequest(HttpRequest& request) {
    const QString base = apiBaseUrl();
    // Must be set before the origin test below, which resolves the address from it.
    if (!request.isAbsolute()) request.baseUrl = base;
    if (!hasSessionToken()) return;
    // The token goes only to the configured API origin, never to another host
    // named by an absolute address.
    if (!sameOrigin(request.resolvedUrl(), QUrl(base))) return;
    // Replaces an Authorization header the caller may have set.
    request.setHeader("Authorization", QByteArray("Bearer ") + sessionToken()->toUtf8());
}

void onApiResponse(const ApiResponse& response) {
    const json* map = response.map();
    if (!map) return;
    auto it = map->find("code");
    // The type test must come before get_ref, which throws on a value that is not a string; a
    // numeric code is simply ignored.
    if (it == map->end() || !it->is_string() || it->get_ref<const std::string&>() != "token_expired") return;
    // Only the origin that was sent the token held now may say it expired: an
    // answer of another host, or to a request that carried an older token, ends nothing.
    if (!hasSessionToken() || response.sentBearerDigest.isEmpty()) return;
    // If a request went out with token A and the user has since signed in with token B, the late
    // "token_expired" has A's digest and the new session stays.
    if (response.sentBearerDigest != bearerDigest(QByteArray("Bearer ") + sessionToken()->toUtf8())) return;
    clearSession(SessionEnd::expired);
}

// A client built directly has no hooks, so it neither sends the token nor reacts to its expiry;
// use this one for API calls.
std::unique_ptr<HttpClient> createHttpClient(HttpClientOptions options) {
    auto client = std::make_unique<HttpClient>(options);
    client->addInterceptor({onApiRequest, onApiResponse});
    return client;
}
