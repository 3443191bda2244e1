#pragma once

#include "core/ApiResponse.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <vector>

class QNetworkAccessManager;

// Query parameters in the order given; each value is turned into text
// (QVariant::toString: 5 -> "5", true -> "true") and fully percent-encoded.
using QueryParams = QList<QPair<QString, QVariant>>;

// One file part of a multipart form. Either `data` holds the bytes or
// `filePath` names a local file read when the request is sent.
struct FilePart {
    QString field;
    QString fileName;
    QString contentType = QStringLiteral("application/octet-stream");
    QByteArray data;
    QString filePath;
};

// A form body: text fields in order, plus file parts. Sent as multipart/form-data
// unless the request's content type asks for application/x-www-form-urlencoded
// (then file parts are refused).
struct FormData {
    QueryParams fields;
    QList<FilePart> files;

    FormData() = default;
    FormData(QueryParams f) : fields(std::move(f)) {}  // NOLINT: a map of fields reads naturally
    FormData& add(const QString& name, const QVariant& value) {
        fields.append({name, value});
        return *this;
    }
    FormData& addFile(FilePart part) {
        files.append(std::move(part));
        return *this;
    }
};

inline const QString kUrlEncodedContentType = QStringLiteral("application/x-www-form-urlencoded");

// Per-request options merged over the client's.
struct RequestOptions {
    std::optional<QString> contentType;  // e.g. kUrlEncodedContentType
    QList<QPair<QByteArray, QByteArray>> headers;
};

// A request as the interceptors see and change it. `path` is either a path
// ("/api/v2/api_detail.php") that is appended to `baseUrl`, or an absolute
// address beginning with "http", sent unchanged.
struct HttpRequest {
    QByteArray method = "GET";
    QString path;
    QString baseUrl;
    QueryParams query;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<FormData> form;  // POST body
    std::optional<QString> contentType;
    // Narrows the client's maxAnswerBytes for this request (each kind of API
    // answer has its own bound).
    std::optional<qint64> maxAnswerBytes;
    // The body is decoded to its top level alone: members that are arrays or
    // objects are left out of `body`, and the caller reads them from `rawBody`
    // a piece at a time, so a long list is never held whole as a tree. The
    // envelope (status, code, message) reads as before.
    bool envelopeOnly = false;

    // The scheme is compared without case: "HTTPS://host/x" is absolute too.
    bool isAbsolute() const { return path.startsWith(QLatin1String("http"), Qt::CaseInsensitive); }
    // The address the request goes to, query included.
    QUrl resolvedUrl() const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
};

// Transport and HTTP failures: time-outs, refused or broken connections and
// answers outside 200..299. Thrown through the futures of HttpClient.
class HttpException : public QException {
public:
    // `deadline`: the request's total time ran out, however its bytes came.
    enum class Kind { connectTimeout, receiveTimeout, deadline, connection, badStatus, invalidRequest, cancelled };

    HttpException(Kind kind, QString message, ApiResponse response = {});
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    // For badStatus: the answer as received (status, headers, decoded body).
    const ApiResponse& response() const { return response_; }
    int status() const { return response_.status; }
    bool isTimeout() const {
        return kind_ == Kind::connectTimeout || kind_ == Kind::receiveTimeout || kind_ == Kind::deadline;
    }
    QString toString() const;

    const char* what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    HttpException* clone() const override { return new HttpException(*this); }

private:
    Kind kind_;
    QString message_;
    ApiResponse response_;
    QByteArray what_;
};

// An interceptor: a request step run before sending and a response step run on
// every answer with a success status. Either may be empty.
struct HttpInterceptor {
    std::function<void(HttpRequest&)> onRequest;
    std::function<void(const ApiResponse&)> onResponse;
};

struct HttpClientOptions {
    int connectTimeoutMs = 15000;  // until the request has been sent
    int receiveTimeoutMs = 15000;  // longest silence while waiting for and reading the answer
    // A larger answer is abandoned before it is decoded, so a huge body never
    // holds the interface up; the request fails with ApiException.
    qint64 maxAnswerBytes = qint64(20) << 20;
    // The longest a request may take from start to its last byte: an answer
    // that trickles or never ends fails by this deadline (Kind::deadline),
    // whatever the silence between its bytes.
    int totalTimeoutMs = 60000;
};

// Bodies from this size on are decoded on a worker thread, so that a large
// answer never holds up the window's event loop.
inline constexpr qint64 kDecodeOffMainThreadBytes = 64 * 1024;

// The HTTP client over one QNetworkAccessManager. Lives on the main thread.
// Futures finish on the main thread's event loop; a transport failure is thrown
// as HttpException. An answer larger than maxAnswerBytes, or one whose JSON
// nests deeper than kJsonMaxDepth, fails with ApiException. Only http(s)
// addresses (isHttpAddress) are sent. Redirects are followed only within the
// same origin.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(HttpClientOptions options = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    void addInterceptor(HttpInterceptor interceptor);
    const HttpClientOptions& options() const { return options_; }
    void setOptions(const HttpClientOptions& options) { options_ = options; }

    QFuture<ApiResponse> get(const QString& path, const QueryParams& query = {});
    QFuture<ApiResponse> post(const QString& path, const FormData& body, const RequestOptions& options = {});
    QFuture<ApiResponse> send(HttpRequest request);

    QNetworkAccessManager* networkAccessManager() const { return nam_; }

    // An answer's body once decoded (on a worker thread when large).
    struct Decoded;

private:
    struct Pending;
    void finishReply(const std::shared_ptr<Pending>& p);
    void completeReply(const std::shared_ptr<Pending>& p, ApiResponse resp, Decoded decoded);

    HttpClientOptions options_;
    QNetworkAccessManager* nam_;
    std::vector<HttpInterceptor> interceptors_;
};

// The shared API client: 15 s connect and receive time-outs, the API
// interceptor (onApiRequest / onApiResponse) installed.
std::unique_ptr<HttpClient> createHttpClient(HttpClientOptions options = {});

// The API interceptor's steps.
// Request: a path not beginning with "http" goes to apiBaseUrl() + path; the
// bearer header is added while a session token is held, and only when the
// request goes to the origin of apiBaseUrl().
void onApiRequest(HttpRequest& request);
// Response: a map whose `code` is "token_expired" clears a held session (once).
void onApiResponse(const ApiResponse& response);
