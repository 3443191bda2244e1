#pragma once

// A local stand-in for the Kavoro service, on 127.0.0.1. Tests start it
// in-process on a free port; `kavoro-fake-service` runs it with the sample data.
// Every request is recorded; a test can override a route's status, body or
// delay, hold its next answer until the test releases it, or make it hang
// until the service stops.

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The sample data folder and the generated sample video of this build.
std::string fakeServiceDataDir();
std::string fakeSampleVideoPath();

struct RecordedRequest {
    std::string method;
    std::string path;  // without the query
    std::multimap<std::string, std::string> query;  // decoded query parameters
    std::map<std::string, std::string> form;  // multipart or url-encoded fields
    std::map<std::string, std::string> files;  // multipart file parts: name -> file name
    std::map<std::string, std::string> fileContents;  // multipart file parts: name -> bytes
    std::string contentType;
    std::string authorization;  // the Authorization header, "" when none
    std::multimap<std::string, std::string> headers;
    std::string body;
    int remotePort = 0;  // tells the client's connections apart

    std::string queryValue(const std::string& key) const {
        auto it = query.find(key);
        return it == query.end() ? std::string() : it->second;
    }
};

struct RouteOverride {
    std::optional<int> status;  // answer with this status
    std::optional<std::string> body;  // answer with this raw body ("" for an empty one)
    std::string contentType = "application/json";
    int delayMs = 0;  // wait before answering
    bool hang = false;  // never answer (until the service stops)
    // Only requests whose query holds each of these pairs; a pair with an empty
    // value matches a parameter that is absent or empty. Empty: every request.
    std::map<std::string, std::string> whenQuery;
    // Above 0: an answer that never ends: the status and headers at once, then
    // one byte every this many milliseconds until the service stops.
    int trickleEveryMs = 0;
    // The request is read whole (its body included), then the connection is closed
    // without a byte of answer, as a proxy that dropped it would.
    bool dropConnection = false;

    // Every field at its default; made without the constructor below, whose defaulted arguments left a
    // moved-from temporary the compiler warned about in every test that starts from an empty override.
    RouteOverride() = default;
    // The fields in order, each with its default: `RouteOverride{500, "x"}` names the leading ones.
    RouteOverride(std::optional<int> status, std::optional<std::string> body = std::nullopt,
                  std::string contentType = "application/json", int delayMs = 0, bool hang = false,
                  std::map<std::string, std::string> whenQuery = {})
        : status(status), body(std::move(body)), contentType(std::move(contentType)), delayMs(delayMs), hang(hang),
          whenQuery(std::move(whenQuery)) {}
    // A literal body; `{}` in its place (a null pointer) is the route's own body.
    RouteOverride(std::optional<int> status, const char* body, std::string contentType = "application/json",
                  int delayMs = 0, bool hang = false, std::map<std::string, std::string> whenQuery = {})
        : RouteOverride(status, body ? std::optional<std::string>(body) : std::nullopt, std::move(contentType), delayMs,
                        hang, std::move(whenQuery)) {}

    // An answer of this status and body.
    static RouteOverride answer(int status, std::string body, std::string contentType = "application/json") {
        return RouteOverride(status, std::move(body), std::move(contentType));
    }
    // The route's own answer, `ms` late.
    static RouteOverride delay(int ms) { return RouteOverride(std::nullopt, std::nullopt, "application/json", ms); }
    // The request read, the connection closed without an answer.
    static RouteOverride dropped() {
        RouteOverride o;
        o.dropConnection = true;
        return o;
    }
    // No answer until the service stops.
    static RouteOverride hanging() { return RouteOverride(std::nullopt, std::nullopt, "application/json", 0, true); }
    // This override for requests whose query holds each pair only.
    RouteOverride when(std::map<std::string, std::string> query) && {
        whenQuery = std::move(query);
        return std::move(*this);
    }
};

// One held request: the route's next matching request is answered as at its
// arrival, but the answer is sent only on release() (or when the service stops);
// the request stays pending meanwhile. Makes an answer late on purpose, without timing.
class RouteHold {
public:
    // Lets the held request (or the next one, if none arrived yet) be answered.
    void release();
    // Whether the request has arrived and is waiting.
    bool held() const;

private:
    friend class FakeService;
    bool claim();  // takes the arriving request; false when one was taken already
    void waitForRelease();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, std::string> whenQuery_;
    bool claimed_ = false;
    bool released_ = false;
};

class FakeService {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit FakeService(std::string dataDir = fakeServiceDataDir());
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    // Listens on host:port (0 picks a free port) in a background thread; returns the port.
    int start(int port = 0, const std::string& host = "127.0.0.1");
    void stop();
    // How long a connection may sit idle before the service closes it (1 s unless set; before start()).
    // stop() closes every connection at once, whatever this is.
    void setIdleConnectionLifetime(int seconds);
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:PORT"
    std::string url(const std::string& path) const { return baseUrl() + path; }

    // Replaces the path's override with the same whenQuery (a path keeps one per query).
    void overrideRoute(const std::string& path, RouteOverride o);
    void clearOverride(const std::string& path);
    void clearOverrides();
    // Holds the next request to `path` (the request's path or the route's pattern)
    // whose query holds each of `whenQuery`'s pairs, matched as RouteOverride's
    // whenQuery. Each hold takes one request; later ones are answered at once.
    std::shared_ptr<RouteHold> holdRoute(const std::string& path, std::map<std::string, std::string> whenQuery = {});

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    void clearRequests();

    // Registers a route whose requests are recorded and honour overrides.
    void get(const std::string& path, Handler h);
    void post(const std::string& path, Handler h);

    // Mutable sample data, loaded from data/*.json; route handlers read it, tests change it.
    nlohmann::json& data(const std::string& name);
    const std::string& dataDir() const { return dataDir_; }

    // Sleeps up to ms; returns false early when the service is stopping (for hanging and slow routes).
    bool waitUnlessStopping(int ms);
    bool stopping() const { return stopping_; }

    httplib::Server& server() { return *server_; }

    static std::string envelope(const nlohmann::json& data, const std::string& message = "");
    static std::string failure(const std::string& message);

private:
    void record(const httplib::Request& req);
    bool applyOverride(const std::string& path, const httplib::Request& req, httplib::Response& res);
    // Waits while a hold takes the request; false when the service stopped meanwhile.
    bool waitIfHeld(const std::string& pattern, const httplib::Request& req);
    // Records the request, answers it by override or `h`, and sends it when no hold keeps it.
    void serve(const std::string& pattern, const Handler& h, const httplib::Request& req, httplib::Response& res);

    std::string dataDir_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    std::map<std::string, std::vector<RouteOverride>> overrides_;
    std::map<std::string, std::vector<std::shared_ptr<RouteHold>>> holds_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, nlohmann::json> data_;
};

// Route groups, one function per feature file (routes_*.cpp).
void registerCoreRoutes(FakeService& fs);
void registerUpdateRoutes(FakeService& fs);
// The bytes of a complete installer of `size` bytes as the update group serves it.
std::string fakeInstallerContent(size_t size);
// Generated large files with ranges, drops, throttling and versions (FakeFiles.h).
void registerFileRoutes(FakeService& fs);
void registerRefusedFileRoutes(FakeService& fs);
// The news list and the sample posters and news covers under /media/.
void registerCatalogueRoutes(FakeService& fs);
// Link resolution (api_download) and the notification switches (api_notif_settings).
void registerLinkRoutes(FakeService& fs);
// The categories of each media type and the filter panel's lists.
void registerHomeRoutes(FakeService& fs);
// The pre-roll advertisement and the sample videos under /media/video/.
void registerPlayerRoutes(FakeService& fs);
// Whether the build generated the sample video (it needs ffmpeg).
bool fakeSampleVideoAvailable();
// Title detail, similar titles, ratings and the catalogue's pictures (CatalogueData.h).
void registerCatalogueTitleRoutes(FakeService& fs);
// Watch progress, comments, sending and reactions (state per token).
void registerCatalogueCommentRoutes(FakeService& fs);
// News rating and views, artists, box office, top 250 and the user's own comments.
void registerCataloguePeopleRoutes(FakeService& fs);
// The listings (api_filter) and the text search (api_search) over the sample catalogue.
void registerListingRoutes(FakeService& fs);
// The watchlist, the own playlists and the feed of followed and public playlists (state per token).
void registerListRoutes(FakeService& fs);
void registerAllRoutes(FakeService& fs);
