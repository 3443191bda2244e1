#include "FakeService.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>

using nlohmann::json;

namespace {
// Set on every answer a registered route produced, so the error handler leaves it alone.
const char* const kRouteMarker = "X-Fake-Route";

// Whether the request's query holds each pair; an empty value matches an absent or empty parameter.
bool queryMatches(const std::map<std::string, std::string>& when, const httplib::Request& req) {
    for (const auto& [key, value] : when) {
        const std::string actual = req.has_param(key) ? req.get_param_value(key) : std::string();
        if (actual != value) return false;
    }
    return true;
}

// The service closes a connection as soon as it sits idle, while a client may
// just then send a request on it; a request that changes something is never
// sent twice, so the client would fail it. The client's own requests therefore
// each take a connection of their own; file transfers keep theirs, as the
// download workers reuse connections and resend on a closed one by themselves.
void closeAfterAnswerUnlessFile(const httplib::Request& req, httplib::Response& res) {
    if (req.path.rfind("/files/", 0) != 0) res.set_header("Connection", "close");
}

// Shuts the service's end of its open connections (found by their two ports) whose
// client port is `clientPort`, or of all of them for -1: the client sees the
// connection close, and a service thread waiting on it for a next request ends.
void shutDownConnections(int servicePort, int clientPort) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        struct stat st {};
        if (fd <= 2 || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_in local{}, peer{};
        socklen_t size = sizeof(local);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET) continue;
        size = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) continue;  // the listening socket
        if (ntohs(local.sin_port) != servicePort) continue;
        if (clientPort < 0 || ntohs(peer.sin_port) == clientPort) {
            shutdown(fd, SHUT_RDWR);
            if (clientPort >= 0) break;
        }
    }
    closedir(fds);
}
}  // namespace

void RouteHold::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    cv_.notify_all();
}

bool RouteHold::held() const {
    std::lock_guard lock(mutex_);
    return claimed_ && !released_;
}

bool RouteHold::claim() {
    std::lock_guard lock(mutex_);
    if (claimed_) return false;
    claimed_ = true;
    return true;
}

void RouteHold::waitForRelease() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return released_; });
}

FakeService::FakeService(std::string dataDir)
    : dataDir_(std::move(dataDir)), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_->set_keep_alive_max_count(1000);
    // A connection idle this long is closed (the client reconnects), so idle ones do not hold the pool's threads.
    server_->set_keep_alive_timeout(1);
    // As production servers do: an answer's head and a short body, written one
    // after the other, are not held back for the client's delayed acknowledgement
    // (about 40 ms on a kept-alive connection).
    server_->set_tcp_nodelay(true);
    // Called for every answer of status 400 and up; only requests that no route
    // took are recorded and answered here (an override may still apply to them).
    server_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (res.has_header(kRouteMarker)) return;
        if (res.status != 404 || !res.body.empty()) return;
        record(req);
        closeAfterAnswerUnlessFile(req, res);
        if (!applyOverride(req.path, req, res)) res.set_content(failure("not found"), "application/json");
        if (!waitIfHeld(req.path, req)) res.status = 503;
    });
    registerAllRoutes(*this);
}

FakeService::~FakeService() { stop(); }

int FakeService::start(int port, const std::string& host) {
    stopping_ = false;
    if (port == 0)
        port_ = server_->bind_to_any_port(host.c_str());
    else
        port_ = server_->bind_to_port(host.c_str(), port) ? port : -1;
    if (port_ <= 0) return port_;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return port_;
}

void FakeService::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    // Nothing stays held past the service: a held request's thread would keep stop() waiting.
    std::map<std::string, std::vector<std::shared_ptr<RouteHold>>> holds;
    {
        std::lock_guard lock(mutex_);
        holds.swap(holds_);
    }
    for (const auto& [path, list] : holds)
        for (const auto& hold : list) hold->release();
    if (server_) server_->stop();
    // A kept-alive connection would hold its thread, and so the join, until it had sat idle long enough.
    if (port_ > 0) shutDownConnections(port_, -1);
    if (thread_.joinable()) thread_.join();
}

void FakeService::setIdleConnectionLifetime(int seconds) { server_->set_keep_alive_timeout(seconds); }

std::string FakeService::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeService::overrideRoute(const std::string& path, RouteOverride o) {
    std::lock_guard lock(mutex_);
    auto& list = overrides_[path];
    for (auto& existing : list)
        if (existing.whenQuery == o.whenQuery) {
            existing = std::move(o);
            return;
        }
    list.push_back(std::move(o));
}

void FakeService::clearOverride(const std::string& path) {
    std::lock_guard lock(mutex_);
    overrides_.erase(path);
}

void FakeService::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

std::shared_ptr<RouteHold> FakeService::holdRoute(const std::string& path,
                                                  std::map<std::string, std::string> whenQuery) {
    auto hold = std::make_shared<RouteHold>();
    hold->whenQuery_ = std::move(whenQuery);
    std::lock_guard lock(mutex_);
    if (stopping_)
        hold->release();
    else
        holds_[path].push_back(hold);
    return hold;
}

bool FakeService::waitIfHeld(const std::string& pattern, const httplib::Request& req) {
    std::shared_ptr<RouteHold> taken;
    {
        std::lock_guard lock(mutex_);
        for (const std::string& path : {req.path, pattern}) {
            auto it = holds_.find(path);
            if (it == holds_.end()) continue;
            // A taken hold stays listed, so that stop() releases it too.
            for (const auto& hold : it->second) {
                if (!queryMatches(hold->whenQuery_, req) || !hold->claim()) continue;
                taken = hold;
                break;
            }
            if (taken) break;
        }
    }
    if (!taken) return true;
    taken->waitForRelease();
    return !stopping_;
}

std::vector<RecordedRequest> FakeService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeService::requestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> out;
    for (const auto& r : requests_)
        if (r.path == path) out.push_back(r);
    return out;
}

void FakeService::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool FakeService::waitUnlessStopping(int ms) {
    std::unique_lock lock(mutex_);
    return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void FakeService::record(const httplib::Request& req) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    r.contentType = req.get_header_value("Content-Type");
    r.authorization = req.get_header_value("Authorization");
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    r.body = req.body;
    r.remotePort = req.remote_port;
    for (const auto& [name, file] : req.files) {
        if (file.filename.empty())
            r.form[name] = file.content;
        else {
            r.files[name] = file.filename;
            r.fileContents[name] = file.content;
        }
    }
    if (r.contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
        httplib::Params fields;
        httplib::detail::parse_query_text(req.body, fields);
        for (const auto& [k, v] : fields) r.form[k] = v;
        // httplib also merges url-encoded bodies into params; keep the query as sent.
        r.query.clear();
        const auto q = req.target.find('?');
        if (q != std::string::npos) {
            httplib::Params qp;
            httplib::detail::parse_query_text(req.target.substr(q + 1), qp);
            for (const auto& [k, v] : qp) r.query.emplace(k, v);
        }
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(r));
}

bool FakeService::applyOverride(const std::string& path, const httplib::Request& req, httplib::Response& res) {
    RouteOverride o;
    {
        std::lock_guard lock(mutex_);
        auto it = overrides_.find(path);
        if (it == overrides_.end()) return false;
        // The override naming the most query pairs that all match wins.
        const RouteOverride* best = nullptr;
        for (const RouteOverride& candidate : it->second) {
            const bool matches = queryMatches(candidate.whenQuery, req);
            if (matches && (!best || candidate.whenQuery.size() > best->whenQuery.size())) best = &candidate;
        }
        if (!best) return false;
        o = *best;
    }
    if (o.hang) {
        while (waitUnlessStopping(50)) {}
        res.status = 503;
        return true;
    }
    if (o.dropConnection) {
        shutDownConnections(port_, req.remote_port);
        res.status = 503;  // never reaches the client
        return true;
    }
    if (o.trickleEveryMs > 0) {
        res.status = o.status.value_or(200);
        const int every = o.trickleEveryMs;
        res.set_chunked_content_provider(o.contentType, [this, every](size_t, httplib::DataSink& sink) {
            if (!waitUnlessStopping(every)) return false;
            return sink.write(" ", 1);
        });
        return true;
    }
    if (o.delayMs > 0 && !waitUnlessStopping(o.delayMs)) {
        res.status = 503;
        return true;
    }
    if (!o.status && !o.body) return false;  // only a delay: answer normally
    res.status = o.status.value_or(200);
    if (o.body) res.set_content(*o.body, o.contentType);
    return true;
}

void FakeService::serve(const std::string& pattern, const Handler& h, const httplib::Request& req,
                        httplib::Response& res) {
    record(req);
    res.set_header(kRouteMarker, "1");
    closeAfterAnswerUnlessFile(req, res);
    // An override names either the request's own path or the route's pattern.
    if (!applyOverride(req.path, req, res) && !(req.path != pattern && applyOverride(pattern, req, res))) h(req, res);
    // A held answer is the one of the request's arrival, sent late.
    if (!waitIfHeld(pattern, req)) res.status = 503;
}

void FakeService::get(const std::string& path, Handler h) {
    server_->Get(path,
                 [this, path, h](const httplib::Request& req, httplib::Response& res) { serve(path, h, req, res); });
}

void FakeService::post(const std::string& path, Handler h) {
    server_->Post(path,
                  [this, path, h](const httplib::Request& req, httplib::Response& res) { serve(path, h, req, res); });
}

json& FakeService::data(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = data_.find(name);
    if (it != data_.end()) return it->second;
    json value = json::object();
    std::ifstream in(dataDir_ + "/" + name + ".json");
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        value = json::parse(ss.str(), nullptr, false);
        if (value.is_discarded()) value = json::object();
    }
    return data_[name] = std::move(value);
}

std::string FakeService::envelope(const json& data, const std::string& message) {
    json body = {{"status", "success"}, {"data", data}};
    if (!message.empty()) body["message"] = message;
    return body.dump();
}

std::string FakeService::failure(const std::string& message) {
    return json{{"status", "error"}, {"message", message}}.dump();
}
