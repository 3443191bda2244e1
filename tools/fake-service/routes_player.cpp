#include "FakeService.h"
#include "RouteHelpers.h"

#include <httplib.h>

#include <fstream>
#include <random>
#include <sstream>

using nlohmann::json;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Bytes that are no media at all, the same on every run.
std::string noiseBytes(size_t size) {
    std::mt19937 gen(20261216);
    std::string out(size, '\0');
    for (auto& c : out) c = char(gen() & 0xFF);
    return out;
}
}  // namespace

// The pre-roll advertisement ("player/ad": "enabled" switches it on) and the
// sample video the built-in player plays: 40 s, one video track, Persian and
// English audio, one Persian subtitle track, generated at build time.
void registerPlayerRoutes(FakeService& fs) {
    fs.get("/api/v2/api_ad.php", [&fs](const httplib::Request&, httplib::Response& res) {
        const json& data = fs.data("player/ad");
        json answer{{"status", "success"}, {"has_ad", false}};
        if (data.value("enabled", false)) {
            answer["has_ad"] = true;
            const json ad = withBase(data.value("ad", json::object()), fs.baseUrl());
            for (const auto& [k, v] : ad.items()) answer[k] = v;
        }
        res.set_content(answer.dump(), "application/json");
    });

    // The same bytes under every quality's name (sample_720p.mkv, sample_4k.mkv).
    // Byte ranges are answered by the library, so the player can seek.
    fs.get(R"(/media/video/sample(_[a-z0-9]+)?\.mkv)", [](const httplib::Request&, httplib::Response& res) {
        static const std::string bytes = readFile(fakeSampleVideoPath());
        if (bytes.empty()) {
            res.status = 404;
            res.set_content("the sample video was not generated (ffmpeg missing)", "text/plain");
            return;
        }
        res.set_content(bytes, "video/x-matroska");
    });

    // Where an expired link points: the file is gone.
    fs.get(R"(/media/video/expired(_[a-z0-9]+)?\.mkv)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 410;
        res.set_content("<html><body>410 Gone: this link has expired</body></html>", "text/html");
    });

    fs.get("/media/video/broken.mp4", [](const httplib::Request&, httplib::Response& res) {
        static const std::string bytes = noiseBytes(256 * 1024);
        res.set_content(bytes, "video/mp4");
    });
}

bool fakeSampleVideoAvailable() {
    std::ifstream in(fakeSampleVideoPath(), std::ios::binary);
    return bool(in);
}
