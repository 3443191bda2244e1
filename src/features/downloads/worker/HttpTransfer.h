#pragma once

// The HTTP side of a worker: libcurl transfers driven by one multi handle in
// the worker's own loop. Only http and https (also after a redirect), at most
// 5 redirects, a bounded connect wait, and an answer of 400 or more is an error
// whose body is never handed on.

#include <curl/curl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace downloads {

struct HttpTransfer {
    // bufferBytes: the largest chunk handed on at once (small under a low speed limit).
    HttpTransfer(const std::string& url, const std::vector<std::string>& headerLines, int connectTimeoutMs,
                 long bufferBytes = 256 * 1024);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Of the final answer (after redirects).
    long status = 0;
    std::optional<std::string> header(const std::string& lowerName) const;

    // Called once the final answer's headers are in (before its first body byte,
    // or at the end for an empty body). false: the body is not wanted (the
    // transfer is aborted and `rejected` set).
    std::function<bool(HttpTransfer&)> onResponse;
    // Called with each body chunk: answers len (taken), 0 (abort) or CURL_WRITEFUNC_PAUSE.
    std::function<size_t(HttpTransfer&, const char*, size_t)> onBody;
    // Called from the loop (outside libcurl) when the transfer has ended.
    std::function<void(HttpTransfer&)> onFinished;

    bool responseHandled = false;
    bool rejected = false;
    bool cancelled = false;  // aborted by its token
    bool finished = false;
    bool paused = false;
    CURLcode result = CURLE_OK;
    bool connected() const;

    CURL* easy = nullptr;

private:
    friend class TransferLoop;
    static size_t writeCallback(char* data, size_t size, size_t n, void* self);
    static size_t headerCallback(char* data, size_t size, size_t n, void* self);
    curl_slist* headers_ = nullptr;
    std::map<std::string, std::string> responseHeaders_;
    bool inMulti_ = false;
};

// "scheme://host:port" of an address (the port also when it is the default); empty when unreadable.
std::string transferOrigin(const std::string& url);

// Closes the connections that ended loops left open (their servers see them end now).
void closeIdleTransferConnections();

// A loop made for an origin takes the connections a loop of the process left
// open to it; when it ends with nothing in flight it leaves its own for the
// next (one loop at a time holds them, so one thread at a time).
class TransferLoop {
public:
    explicit TransferLoop(const std::string& origin = {});
    ~TransferLoop();
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;

    void start(HttpTransfer& t);
    // Ends a transfer now (its onFinished runs from the next perform()).
    void cancel(HttpTransfer& t);
    void resume(HttpTransfer& t);
    // Forgets a transfer that is going away (without running its onFinished).
    void detach(HttpTransfer& t);
    // Waits up to ms for network activity or a wakeup.
    void poll(int ms);
    // Moves the transfers on and runs onFinished of those that ended.
    void perform();
    // From any thread: ends the current poll.
    void wakeup();
    bool idle() const { return running_.empty(); }
    // Set: an ended transfer goes to handler instead of its own onFinished (a loop
    // on another thread hands its ended transfers back to the thread that owns them).
    void setEndedHandler(std::function<void(HttpTransfer&)> handler) { endedHandler_ = std::move(handler); }

private:
    const std::string origin_;
    std::function<void(HttpTransfer&)> endedHandler_;
    CURLM* multi_ = nullptr;
    std::vector<HttpTransfer*> running_;
    std::vector<HttpTransfer*> cancelledPending_;
};

}  // namespace downloads
