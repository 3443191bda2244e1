#include "FakeFiles.h"
#include "FakeService.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sys/socket.h>
#include <thread>

// GET /files/<name> query switches:
//   size=N            length in bytes (default 1 MiB)
//   seed=S            content seed (default: from the name)
//   ranges=0          ignore Range (always 200 with the whole file); advertise=1 still sends Accept-Ranges
//   starTotal=1       206 answers say "/*" instead of the total
//   etag=0, lastmod=0 leave those headers out
//   status=C          answer C with an HTML error page
//   redirect=K        K redirects (302) before the file; redirectScheme=S sends the last one to S://
//   firstByteDelay=MS wait before the answer
//   stallAfter=N      send N body bytes, then nothing more (until the client goes or the service stops);
//                     stallFirst=K only for the first K answers of the name (the probe counts)
//   drop=N            close the connection after N body bytes; dropFirst=K only for the first K answers
//   dropRate=P        each answer is cut at a random point with probability P percent (dropSeed=S)
//   throttle=B        at most B bytes per second per answer
//   wrongRange=1      206 answers carry bytes (and a Content-Range) 1000 bytes later than asked
//   status=C          (C below 400) answer C with no body and no Location: 204, a bare 3xx
//   changeAfter=N     once an answer of the first version has sent N body bytes, the file is replaced
//   shortWhole=N      an answer of the whole file (200) sends only N bytes, while ranges keep the size
//   endless=1         200 without a length that streams until the client goes away
//   unknownLength=1   200 with the file's bytes chunked, without a length (and without ranges)
//   page=1            every answer is 200 with a small text/html page (an expired link's page)
//   type=T            the Content-Type of the file's answers (default application/octet-stream;
//                     "none" sends an empty one)
//   htmlBody=1        the file's first bytes are an HTML document's start, whatever its type says
//   gzip=ranges|all   206 answers (or every answer) say Content-Encoding: gzip and carry a
//                     gzip header before the bytes (Accept-Encoding is not looked at)
//   keepEtag=1        a new version keeps the ETag; only Last-Modified moves
//   capRange=N        206 answers carry at most N bytes, with a Content-Range that says so
//   editEdges=N       a new version differs from the first only in its first and last N bytes
// GET /files-connections answers {"connections": C, "requests": R}: the client connections
// (remote ports) and requests of /files/ so far; ?reset=1 starts counting again.
// A Range with an If-Range that no longer matches the file gets the whole file (200).

namespace {

struct FileState {
    int version = 0;
    std::optional<std::int64_t> size;
    int answers = 0;
};

struct ConnectionCount {
    std::set<int> ports;
    int requests = 0;
};

struct FilesStore {
    std::mutex mutex;
    std::map<const FakeService*, std::map<std::string, FileState>> files;
    std::map<const FakeService*, ConnectionCount> connections;
    std::mt19937_64 rng{12345};
};

FilesStore& store() {
    static FilesStore s;
    return s;
}

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::int64_t queryInt(const httplib::Request& req, const char* key, std::int64_t fallback) {
    if (!req.has_param(key)) return fallback;
    try {
        return std::stoll(req.get_param_value(key));
    } catch (...) {
        return fallback;
    }
}

std::string httpDate(int version) {
    static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d Jan 2024 10:00:00 GMT", days[version % 7], 1 + version % 28);
    return buf;
}

// "bytes=a-b" or "bytes=a-": the first range only.
bool parseRange(const std::string& header, std::int64_t size, std::int64_t& from, std::int64_t& to) {
    if (header.rfind("bytes=", 0) != 0) return false;
    const std::string spec =
        header.substr(6, header.find(',') == std::string::npos ? std::string::npos : header.find(',') - 6);
    const auto dash = spec.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    try {
        from = std::stoll(spec.substr(0, dash));
        to = dash + 1 < spec.size() ? std::stoll(spec.substr(dash + 1)) : size - 1;
    } catch (...) {
        return false;
    }
    if (to >= size) to = size - 1;
    return from >= 0 && from <= to;
}

}  // namespace

namespace FakeFiles {

std::uint64_t contentSeed(const std::string& name, std::uint64_t seed, int version) {
    std::uint64_t base = seed;
    if (base == 0) {
        base = 1469598103934665603ull;
        for (unsigned char c : name) base = (base ^ c) * 1099511628211ull;
    }
    return splitmix(base ^ (std::uint64_t(version) * 0xD6E8FEB86659FD93ull));
}

void fill(std::uint64_t seed, std::uint64_t offset, char* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const std::uint64_t pos = offset + done;
        const std::uint64_t word = splitmix(seed + pos / 8);
        const unsigned shift = unsigned(pos % 8);
        if (shift == 0 && n - done >= 8) {
            std::memcpy(out + done, &word, 8);
            done += 8;
        } else {
            out[done] = char((word >> (8 * shift)) & 0xFF);
            ++done;
        }
    }
}

const std::string& htmlStart() {
    static const std::string start = "<!DOCTYPE html>\n<html><head><title>expired</title></head>";
    return start;
}

void fillMiddle(std::uint64_t seed, std::uint64_t offset, char* out, std::size_t n, std::uint64_t edge,
                std::uint64_t size) {
    const std::uint64_t begin = std::max(offset, edge), end = std::min(offset + n, size > edge ? size - edge : 0);
    if (begin < end) fill(seed, begin, out + (begin - offset), std::size_t(end - begin));
}

void overlayHtmlStart(std::uint64_t offset, char* out, std::size_t n) {
    const std::string& start = htmlStart();
    for (std::size_t i = 0; i < n && offset + i < start.size(); ++i) out[i] = start[std::size_t(offset + i)];
}

std::string bytes(std::uint64_t seed, std::uint64_t offset, std::size_t n) {
    std::string s(n, '\0');
    fill(seed, offset, s.data(), n);
    return s;
}

void setVersion(FakeService& fs, const std::string& name, int version, std::optional<std::int64_t> size) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto& st = s.files[&fs][name];
    st.version = version;
    st.size = size;
}

int version(FakeService& fs, const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.files[&fs][name].version;
}

int answers(FakeService& fs, const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.files[&fs][name].answers;
}

int connections(FakeService& fs, bool reset) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto& c = s.connections[&fs];
    const int n = int(c.ports.size());
    if (reset) c = ConnectionCount{};
    return n;
}

}  // namespace FakeFiles

void registerFileRoutes(FakeService& fs) {
    {
        // A service made where an earlier one lived starts with no file history.
        auto& s = store();
        std::lock_guard lock(s.mutex);
        s.files.erase(&fs);
        s.connections.erase(&fs);
    }
    // Segmented downloads keep many connections open at once.
    fs.server().new_task_queue = [] { return new httplib::ThreadPool(96); };
    // The library listens with a backlog of 5: a burst of 8 segment connects would
    // wait for SYN retries (a second and more). Once the socket listens, widen it.
    fs.server().set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        std::thread([sock] {
            for (int i = 0; i < 2000; ++i) {
                int listening = 0;
                socklen_t len = sizeof listening;
                if (::getsockopt(sock, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0) return;
                if (listening) {
                    ::listen(sock, 1024);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }).detach();
    });

    fs.get("/files-connections", [&fs](const httplib::Request& req, httplib::Response& res) {
        auto& s = store();
        std::lock_guard lock(s.mutex);
        auto& c = s.connections[&fs];
        const std::string body =
            "{\"connections\":" + std::to_string(c.ports.size()) + ",\"requests\":" + std::to_string(c.requests) + "}";
        if (queryInt(req, "reset", 0) != 0) c = ConnectionCount{};
        res.set_content(body, "application/json");
    });

    fs.get(R"(/files/([^/]+))", [&fs](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        // The ranges are answered here, not by the library.
        const_cast<httplib::Request&>(req).ranges.clear();

        FileState state;
        bool dropThis = false;
        bool stallThis = true;
        std::int64_t dropAt = -1;
        std::int64_t size = queryInt(req, "size", 1 << 20);
        {
            auto& s = store();
            std::lock_guard lock(s.mutex);
            auto& conns = s.connections[&fs];
            conns.ports.insert(req.remote_port);
            ++conns.requests;
            auto& st = s.files[&fs][name];
            state = st;
            if (st.size) size = *st.size;
            const std::int64_t dropFirst = queryInt(req, "dropFirst", -1);
            dropThis = req.has_param("drop") && (dropFirst < 0 || st.answers < dropFirst);
            if (dropThis) dropAt = queryInt(req, "drop", 0);
            const std::int64_t rate = queryInt(req, "dropRate", 0);
            if (!dropThis && rate > 0 && std::int64_t(s.rng() % 100) < rate) {
                dropThis = true;
                dropAt = std::int64_t(s.rng() % std::uint64_t(std::max<std::int64_t>(1, size)));
            }
            stallThis = queryInt(req, "stallFirst", -1) < 0 || st.answers < queryInt(req, "stallFirst", -1);
            ++st.answers;
        }

        const std::int64_t delay = queryInt(req, "firstByteDelay", 0);
        if (delay > 0 && !fs.waitUnlessStopping(int(delay))) {
            res.status = 503;
            return;
        }
        const std::int64_t status = queryInt(req, "status", 0);
        if (status >= 400) {
            res.status = int(status);
            res.set_content("<html><body>error " + std::to_string(status) + "</body></html>", "text/html");
            return;
        }
        if (status >= 100) {
            // A status with no body and no Location: nothing a download may keep.
            res.status = int(status);
            return;
        }
        if (queryInt(req, "page", 0) != 0) {
            res.status = 200;
            res.set_content("<html><body>link expired</body></html>", "text/html");
            return;
        }
        const std::int64_t redirects = queryInt(req, "redirect", 0);
        if (redirects > 0) {
            std::string target;
            if (redirects == 1 && req.has_param("redirectScheme")) {
                target = req.get_param_value("redirectScheme") + "://127.0.0.1/etc/hostname";
            } else {
                target = req.path + "?";
                for (const auto& [k, v] : req.params)
                    if (k != "redirect") target += k + "=" + v + "&";
                target += "redirect=" + std::to_string(redirects - 1);
            }
            res.status = 302;
            res.set_header("Location", target);
            return;
        }

        const int etagVersion = queryInt(req, "keepEtag", 0) != 0 ? 0 : state.version;
        const std::string etag = "\"" + name + "-v" + std::to_string(etagVersion) + "\"";
        const std::string lastModified = httpDate(state.version);
        const bool honourRanges = queryInt(req, "ranges", 1) != 0;
        if (queryInt(req, "etag", 1) != 0) res.set_header("ETag", etag);
        if (queryInt(req, "lastmod", 1) != 0) res.set_header("Last-Modified", lastModified);
        if (honourRanges || queryInt(req, "advertise", 0) != 0) res.set_header("Accept-Ranges", "bytes");

        std::int64_t from = 0, to = size - 1;
        bool ranged = false;
        if (honourRanges && req.has_header("Range")) {
            const std::string ifRange = req.get_header_value("If-Range");
            const bool current = ifRange.empty() || ifRange == etag || ifRange == lastModified;
            if (current) {
                if (!parseRange(req.get_header_value("Range"), size, from, to)) {
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + std::to_string(size));
                    res.set_content("", "text/plain");
                    return;
                }
                ranged = true;
                if (queryInt(req, "wrongRange", 0) != 0) {
                    from = std::min<std::int64_t>(from + 1000, to);
                }
                if (const std::int64_t cap = queryInt(req, "capRange", 0); cap > 0)
                    to = std::min<std::int64_t>(to, from + cap - 1);
            }
        }
        if (ranged) {
            res.status = 206;
            const std::string total = queryInt(req, "starTotal", 0) != 0 ? "*" : std::to_string(size);
            res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + total);
        } else {
            res.status = 200;
        }

        if (!ranged && req.has_param("shortWhole")) {
            to = std::min<std::int64_t>(to, queryInt(req, "shortWhole", size) - 1);
            if (to < 0) size = 0;
        }
        const std::uint64_t seed = FakeFiles::contentSeed(name, std::uint64_t(queryInt(req, "seed", 0)), state.version);
        // The middle of an edited file keeps the first version's bytes.
        const std::int64_t editEdges = queryInt(req, "editEdges", -1);
        const std::uint64_t middleSeed =
            editEdges >= 0 ? FakeFiles::contentSeed(name, std::uint64_t(queryInt(req, "seed", 0)), 0) : seed;
        const std::int64_t fileSize = size;
        const std::int64_t length = size == 0 ? 0 : to - from + 1;
        const std::int64_t throttle = queryInt(req, "throttle", 0);
        const std::int64_t stallAfter = stallThis ? queryInt(req, "stallAfter", -1) : -1;
        const std::int64_t changeAfter = queryInt(req, "changeAfter", -1);
        const auto startedAt = std::chrono::steady_clock::now();
        // Replaces the file once, the first time an answer of this version passes the mark.
        auto replaceAt = [&fs, name, changeAfter, version = state.version](std::int64_t sent) {
            if (changeAfter < 0 || sent < changeAfter || version != 0) return;
            auto& s = store();
            std::lock_guard lock(s.mutex);
            auto& st = s.files[&fs][name];
            if (st.version == version) st.version = version + 1;
        };
        if (queryInt(req, "unknownLength", 0) != 0) {
            res.status = 200;
            res.set_chunked_content_provider(
                "application/octet-stream", [seed, size](size_t offset, httplib::DataSink& sink) {
                    if (std::int64_t(offset) >= size) {
                        sink.done();
                        return true;
                    }
                    std::string buffer(std::size_t(std::min<std::int64_t>(64 * 1024, size - std::int64_t(offset))),
                                       '\0');
                    FakeFiles::fill(seed, std::uint64_t(offset), buffer.data(), buffer.size());
                    return sink.write(buffer.data(), buffer.size());
                });
            return;
        }
        if (queryInt(req, "endless", 0) != 0) {
            res.status = 200;
            res.set_chunked_content_provider(
                "application/octet-stream", [&fs, seed](size_t offset, httplib::DataSink& sink) {
                    if (fs.stopping()) return false;
                    thread_local std::string buffer;
                    buffer.resize(64 * 1024);
                    FakeFiles::fill(seed, std::uint64_t(offset), buffer.data(), buffer.size());
                    return sink.write(buffer.data(), buffer.size());
                });
            return;
        }
        std::string type = req.has_param("type") ? req.get_param_value("type") : "application/octet-stream";
        if (type == "none") type.clear();
        const std::string gzip = req.has_param("gzip") ? req.get_param_value("gzip") : "";
        // Not a real stream: enough for a client that must refuse it, and plainly not the file.
        static const std::string gzipHeader("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
        const std::int64_t prefix = gzip == "all" || (gzip == "ranges" && ranged) ? std::int64_t(gzipHeader.size()) : 0;
        if (prefix > 0) res.set_header("Content-Encoding", "gzip");
        const bool htmlBody = queryInt(req, "htmlBody", 0) != 0;
        res.set_content_provider(
            size_t(length + prefix), type,
            [&fs, seed, middleSeed, editEdges, fileSize, from, throttle, stallAfter, dropAt, dropThis, startedAt,
             replaceAt, prefix, htmlBody](size_t offset, size_t len, httplib::DataSink& sink) {
                if (offset < size_t(prefix)) return sink.write(gzipHeader.data() + offset, size_t(prefix) - offset);
                offset -= size_t(prefix);
                const std::int64_t sent = std::int64_t(offset);
                replaceAt(sent);
                if (dropThis && sent >= dropAt) return false;
                if (stallAfter >= 0 && sent >= stallAfter) {
                    // Silent until the client goes away or the service stops.
                    while (fs.waitUnlessStopping(100))
                        if (!sink.is_writable()) return false;
                    return false;
                }
                std::size_t chunk = std::min<std::size_t>(len, 256 * 1024);
                // A chunk goes out once the limit allows all of it: 5 ms worth of bytes keeps the
                // first byte from waiting longer (256 KiB would hold it 12.5 ms at 20 MiB/s).
                if (throttle > 0)
                    chunk = std::min<std::size_t>(chunk, std::size_t(std::max<std::int64_t>(1024, throttle / 200)));
                if (dropThis)
                    chunk = std::min<std::size_t>(chunk, std::size_t(std::max<std::int64_t>(1, dropAt - sent)));
                if (stallAfter >= 0)
                    chunk = std::min<std::size_t>(chunk, std::size_t(std::max<std::int64_t>(1, stallAfter - sent)));
                if (throttle > 0) {
                    const auto due =
                        startedAt + std::chrono::microseconds((sent + std::int64_t(chunk)) * 1000000 / throttle);
                    const auto wait = due - std::chrono::steady_clock::now();
                    if (wait > std::chrono::milliseconds(0) &&
                        !fs.waitUnlessStopping(
                            int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1))
                        return false;
                }
                thread_local std::string buffer;
                buffer.resize(chunk);
                FakeFiles::fill(seed, std::uint64_t(from + sent), buffer.data(), chunk);
                if (middleSeed != seed)
                    FakeFiles::fillMiddle(middleSeed, std::uint64_t(from + sent), buffer.data(), chunk,
                                          std::uint64_t(editEdges), std::uint64_t(fileSize));
                if (htmlBody) FakeFiles::overlayHtmlStart(std::uint64_t(from + sent), buffer.data(), chunk);
                return sink.write(buffer.data(), chunk);
            });
    });
}
