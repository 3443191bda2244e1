#pragma once

// Large files of the local service, generated from a seed instead of stored:
// GET /files/<name>?size=N serves N deterministic bytes. Query switches shape
// each answer (see routes_files.cpp); the version of a name (changed by a test)
// changes its bytes, ETag and Last-Modified, as a file replaced on the server.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class FakeService;

namespace FakeFiles {
// The seed of a file's bytes: from `seed` when given (non-zero), else from the name; mixed with the version.
std::uint64_t contentSeed(const std::string& name, std::uint64_t seed, int version);
// The n bytes of the file with that seed from offset on.
void fill(std::uint64_t seed, std::uint64_t offset, char* out, std::size_t n);
std::string bytes(std::uint64_t seed, std::uint64_t offset, std::size_t n);
// Overwrites the bytes of out (the file's from offset) that lie between the first and the last
// `edge` bytes of a file of `size` bytes with those of seed: a version edited only at its edges.
void fillMiddle(std::uint64_t seed, std::uint64_t offset, char* out, std::size_t n, std::uint64_t edge,
                std::uint64_t size);
// The start of an HTML document that htmlBody=1 puts over a file's first bytes.
const std::string& htmlStart();
void overlayHtmlStart(std::uint64_t offset, char* out, std::size_t n);

// The file behind a name changes: a new version (and optionally a new size).
void setVersion(FakeService& fs, const std::string& name, int version, std::optional<std::int64_t> size = {});
int version(FakeService& fs, const std::string& name);
// Body answers sent for a name so far (ranged or not).
int answers(FakeService& fs, const std::string& name);
// Client connections (remote ports) that asked for /files/ so far; reset starts counting again.
int connections(FakeService& fs, bool reset = false);
}  // namespace FakeFiles
