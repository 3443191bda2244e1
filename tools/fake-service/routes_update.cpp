#include "FakeService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// The installer's bytes: a fixed pattern, so a test can check what arrived.
char installerByte(size_t i) { return static_cast<char>((i * 31 + 7) & 0xff); }

std::string installerBytes(size_t from, size_t count) {
    std::string out(count, '\0');
    for (size_t i = 0; i < count; ++i) out[i] = installerByte(from + i);
    return out;
}

}  // namespace

// The self-update's installer file under /files/update/<name> (the update check
// itself answers from data("update") in the core group; point its download_url
// here with fs.url("/files/update/kavoro_setup.exe")).
//
// data("update_installer"): how the installer is served: "size" (bytes, default
//   65536), "drop_after" (close the connection after that many bytes, the full
//   length announced), "stall_after" (send that many bytes, then nothing until
//   the service stops), "no_length" (send it without a length), "chunk" (bytes
//   per write, default 8192), "chunk_delay_ms" (pause between writes).
void registerUpdateRoutes(FakeService& fs) {
    fs.get(R"(/files/update/([^/]+))", [&fs](const httplib::Request&, httplib::Response& res) {
        const json cfg = fs.data("update_installer");
        const auto num = [&cfg](const char* key, long long def) {
            return cfg.is_object() && cfg.contains(key) && cfg[key].is_number_integer() ? cfg[key].get<long long>()
                                                                                        : def;
        };
        const size_t size = static_cast<size_t>(num("size", 65536));
        const long long dropAfter = num("drop_after", -1);
        const long long stallAfter = num("stall_after", -1);
        const size_t chunk = static_cast<size_t>(std::max<long long>(1, num("chunk", 8192)));
        const int chunkDelayMs = static_cast<int>(num("chunk_delay_ms", 0));
        const bool noLength = cfg.is_object() && cfg.value("no_length", false);

        // Writes the next piece from `offset`; adds what it wrote to `sent`.
        auto provide = [&fs, size, dropAfter, stallAfter, chunk, chunkDelayMs](size_t offset, httplib::DataSink& sink,
                                                                               size_t& sent) {
            if (offset >= size) {
                sink.done();
                return true;
            }
            if (dropAfter >= 0 && offset >= static_cast<size_t>(dropAfter)) return false;
            if (stallAfter >= 0 && offset >= static_cast<size_t>(stallAfter)) {
                while (fs.waitUnlessStopping(50) && sink.is_writable()) {}
                return false;
            }
            size_t n = std::min(chunk, size - offset);
            if (dropAfter >= 0) n = std::min(n, static_cast<size_t>(dropAfter) - offset);
            if (stallAfter >= 0) n = std::min(n, static_cast<size_t>(stallAfter) - offset);
            if (chunkDelayMs > 0 && offset > 0 && !fs.waitUnlessStopping(chunkDelayMs)) return false;
            const std::string bytes = installerBytes(offset, n);
            sent += n;
            return sink.write(bytes.data(), bytes.size());
        };
        if (noLength) {
            auto sent = std::make_shared<size_t>(0);
            res.set_chunked_content_provider(
                "application/octet-stream",
                [provide, sent](size_t, httplib::DataSink& sink) { return provide(*sent, sink, *sent); });
        } else {
            res.set_content_provider(size, "application/octet-stream",
                                     [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                         size_t sent = 0;
                                         return provide(offset, sink, sent);
                                     });
        }
    });
}

// The bytes a complete installer of `size` bytes holds.
std::string fakeInstallerContent(size_t size) { return installerBytes(0, size); }
