#pragma once

// The shared network-image cache: every poster and picture of the client.
namespace ImageCacheConfig {
// Store key, also the name of the cache folder.
inline constexpr const char* kStoreKey = "slimCachedImageData";
inline constexpr int kMaxObjects = 200;
inline constexpr int kStaleAfterDays = 3;
// Images are decoded at most this many pixels wide.
inline constexpr int kMaxImageWidth = 800;
}  // namespace ImageCacheConfig
