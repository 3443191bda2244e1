/*
 * Runs HTTP transfers over libcurl: an HttpTransfer holds one request with its callbacks, and a
 * TransferLoop drives started transfers on one multi handle. The caller alternates poll() and
 * perform(); body chunks arrive through the write callback during libcurl's work, while ends are
 * collected and reported at the end of perform(). A loop with an origin borrows a multi handle
 * from a process-wide, mutex-guarded store and gives it back if nothing is in flight, so open
 * connections outlive the loop.
 */
#include "features/downloads/worker/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <vector>

namespace downloads {

namespace {
std::string lower(std::string s) {
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    // For " a b\r\n", b is 1 and e is 3, so three characters, "a b", are kept. A blank string has
    // returned above.
    return s.substr(b, e - b + 1);
}

// Multi handles of loops that ended idle, with the connections (and the name
// lookups) they keep: the next worker's loop takes one, so back-to-back
// downloads from one host go on over a connection already open instead of a
// new one each. A handle serves one loop, so one thread, at a time: libcurl's
// own connection cache shared between threads is not safe to use.
class IdleMultiHandles {
public:
    // One left for `origin`, or nothing.
    CURLM* take(const std::string& origin) {
        // Outdated handles are only collected under the lock and closed after it, so that other
        // threads do not wait while connections shut down.
        std::vector<CURLM*> stale;
        CURLM* multi = nullptr;
        {
            std::lock_guard lock(mutex_);
            takeStale(stale);
            // The latest first: its connections are the likeliest still open.
            for (auto it = idle_.rbegin(); it != idle_.rend(); ++it)
                if (it->origin == origin) {
                    multi = it->multi;
                    // A reverse iterator's base() is one place past its element, hence the step by
                    // std::next: for the last of three entries, base() is the end and
                    // std::next(it).base() is index 2. The erase invalidates the iterators, so the
                    // search must stop here.
                    idle_.erase(std::next(it).base());
                    break;
                }
        }
        for (CURLM* m : stale) curl_multi_cleanup(m);
        return multi;
    }

    void closeAll() {
        std::vector<Idle> all;
        {
            std::lock_guard lock(mutex_);
            // Reaches only handles waiting in the store; one taken by a loop is not in the list.
            all.swap(idle_);
        }
        for (const auto& i : all) curl_multi_cleanup(i.multi);
    }

    void give(CURLM* multi, const std::string& origin) {
        std::vector<CURLM*> stale;
        {
            std::lock_guard lock(mutex_);
            takeStale(stale);
            idle_.push_back({multi, origin, Clock::now()});
            // Entries are appended, so the front is the oldest: a fifth handle makes the size 5
            // and pushes out the first.
            if (idle_.size() > kMaxIdle) {
                stale.push_back(idle_.front().multi);
                idle_.erase(idle_.begin());
            }
        }
        for (CURLM* m : stale) curl_multi_cleanup(m);
    }

private:
    using Clock = std::chrono::steady_clock;
    // A few downloads at once may each leave one; connections idle longer than
    // this are likely closed by the server anyway.
    static constexpr size_t kMaxIdle = 4;
    static constexpr std::chrono::seconds kMaxIdleTime{30};

    struct Idle {
        CURLM* multi;
        std::string origin;
        Clock::time_point since;
    };

    // The caller holds mutex_ and closes what lands in `out`. A handle idle for exactly 30 seconds
    // still stays.
    void takeStale(std::vector<CURLM*>& out) {
        const auto now = Clock::now();
        auto it = idle_.begin();
        while (it != idle_.end()) {
            if (now - it->since > kMaxIdleTime) {
                out.push_back(it->multi);
                it = idle_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::vector<Idle> idle_;
};

// Never destroyed: closing connections during the program's exit could run
// after the TLS library has gone; the process end closes them.
IdleMultiHandles& idleMultiHandles() {
    static auto* handles = new IdleMultiHandles;
    return *handles;
}

}  // namespace

void closeIdleTransferConnections() { idleMultiHandles().closeAll(); }

std::string transferOrigin(const std::string& url) {
    CURLU* u = curl_url();
    std::string origin;
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // Null from the start, since a failed query skips the later ones and curl_free accepts
        // null. The default port is filled in, so an https address without a port matches one that
        // spells out 443.
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            origin = lower(std::string(scheme) + "://" + host + ":" + port);
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    if (u) curl_url_cleanup(u);
    return origin;
}

HttpTransfer::HttpTransfer(const std::string& url, const std::vector<std::string>& headerLines, int connectTimeoutMs,
                           long bufferBytes) {
    easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    // Keeps libcurl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, bufferBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Lets perform() get from an ended easy handle back to its object. Like the callback data
    // above, it stores this address, so the object must not move.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    for (const auto& line : headerLines) headers_ = curl_slist_append(headers_, line.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
}

HttpTransfer::~HttpTransfer() {
    // libcurl does not copy the header list, so the easy handle goes before the list it points to.
    if (easy) curl_easy_cleanup(easy);
    if (headers_) curl_slist_free_all(headers_);
}

std::optional<std::string> HttpTransfer::header(const std::string& lowerName) const {
    // Names are stored in lower case, so a name with capitals finds nothing.
    auto it = responseHeaders_.find(lowerName);
    if (it == responseHeaders_.end()) return std::nullopt;
    return it->second;
}

bool HttpTransfer::connected() const {
    curl_off_t t = 0;
    // libcurl reports 0 until the connection is made; a failed query counts as not connected.
    return curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &t) == CURLE_OK && t > 0;
}

size_t HttpTransfer::headerCallback(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t len = size * n;
    const std::string line(data, len);
    if (line.rfind("HTTP/", 0) == 0) {
        t->responseHeaders_.clear();  // a new answer (after a redirect or a 100)
        return len;
    }
    // Splits at the first colon, so a value may contain more of them. When a name repeats within
    // one answer, the last value wins. Returning anything but the full length would make libcurl
    // abort.
    const auto colon = line.find(':');
    if (colon != std::string::npos && colon > 0)
        t->responseHeaders_[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    return len;
}

size_t HttpTransfer::writeCallback(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t len = size * n;
    if (!t->responseHandled) {
        // Set before the callback, so the answer is judged once, at the first chunk. Returning 0
        // makes libcurl end with a write error; `rejected` tells a refused answer from an onBody
        // that aborted.
        t->responseHandled = true;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
        if (t->status >= 400 || (t->onResponse && !t->onResponse(*t))) {
            t->rejected = true;
            return 0;
        }
    }
    if (t->rejected) return 0;
    const size_t r = t->onBody ? t->onBody(*t, data, len) : len;
    // libcurl keeps a chunk answered with a pause and delivers it again after resume(), so onBody
    // must not count it as taken.
    if (r == CURL_WRITEFUNC_PAUSE) t->paused = true;
    return r;
}

TransferLoop::TransferLoop(const std::string& origin) : origin_(origin) {
    // Without an origin the loop gets a fresh handle and closes it at its end.
    if (!origin_.empty()) multi_ = idleMultiHandles().take(origin_);
    if (!multi_) multi_ = curl_multi_init();
}

TransferLoop::~TransferLoop() {
    // Only a loop that ended with nothing in flight leaves its connections to the next.
    if (!origin_.empty() && running_.empty() && cancelledPending_.empty()) {
        idleMultiHandles().give(multi_, origin_);
        return;
    }
    // Transfers still running are taken off the handle before it is closed; their onFinished does
    // not run.
    for (auto* t : running_) {
        curl_multi_remove_handle(multi_, t->easy);
        t->inMulti_ = false;
    }
    curl_multi_cleanup(multi_);
}

void TransferLoop::start(HttpTransfer& t) {
    t.finished = false;
    t.inMulti_ = true;
    // Only the pointer is kept: the owner must keep the transfer alive until it has ended or call
    // detach() first.
    running_.push_back(&t);
    curl_multi_add_handle(multi_, t.easy);
}

void TransferLoop::cancel(HttpTransfer& t) {
    // A transfer not started or already ended is left alone, so a second cancel adds no second
    // end.
    if (!t.inMulti_ || t.finished) return;
    curl_multi_remove_handle(multi_, t.easy);
    t.inMulti_ = false;
    t.cancelled = true;
    // libcurl posts no completion message for a removed handle, so the result is set here and the
    // transfer queued for the next perform() to report.
    t.result = CURLE_ABORTED_BY_CALLBACK;
    running_.erase(std::remove(running_.begin(), running_.end(), &t), running_.end());
    cancelledPending_.push_back(&t);
}

void TransferLoop::resume(HttpTransfer& t) {
    if (!t.inMulti_ || !t.paused) return;
    // Cleared first because curl_easy_pause may deliver the kept chunk before it returns. If
    // onBody pauses again then, clearing afterwards would lose that pause and the next resume()
    // would do nothing.
    t.paused = false;
    curl_easy_pause(t.easy, CURLPAUSE_CONT);
}

void TransferLoop::detach(HttpTransfer& t) {
    if (t.inMulti_) {
        curl_multi_remove_handle(multi_, t.easy);
        t.inMulti_ = false;
    }
    running_.erase(std::remove(running_.begin(), running_.end(), &t), running_.end());
    cancelledPending_.erase(std::remove(cancelledPending_.begin(), cancelledPending_.end(), &t),
                            cancelledPending_.end());
}

void TransferLoop::poll(int ms) {
    // A cancelled transfer causes no network activity, so waiting would only delay its report.
    if (!cancelledPending_.empty()) return;
    curl_multi_poll(multi_, nullptr, 0, std::max(0, ms), nullptr);
}

void TransferLoop::wakeup() { curl_multi_wakeup(multi_); }

void TransferLoop::perform() {
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    std::vector<HttpTransfer*> ended;
    // Swapped out, so a cancel made by a callback further down waits for the next perform().
    ended.swap(cancelledPending_);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpTransfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        // Read before the handle is removed, because the removal invalidates the message.
        t->result = msg->data.result;
        curl_multi_remove_handle(multi_, t->easy);
        t->inMulti_ = false;
        running_.erase(std::remove(running_.begin(), running_.end(), t), running_.end());
        ended.push_back(t);
    }
    // Callbacks run only after the message queue is drained, so they may start or cancel transfers
    // without disturbing that loop.
    for (auto* t : ended) {
        t->finished = true;
        // With no body the write callback never ran, so the status is fetched here. A successful
        // empty answer still gets its onResponse; a failed transfer gets only the status. A
        // refusal here sets `rejected` while `result` stays CURLE_OK.
        if (!t->responseHandled && !t->cancelled) {
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
            if (t->result == CURLE_OK) {
                t->responseHandled = true;
                if (t->onResponse && !t->onResponse(*t)) t->rejected = true;
            }
        }
        if (endedHandler_)
            endedHandler_(*t);
        else if (t->onFinished)
            t->onFinished(*t);
    }
}

}  // namespace downloads
