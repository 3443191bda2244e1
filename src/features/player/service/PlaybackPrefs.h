/*
 * Holds the playback preferences as one plain value that is copied and compared as a whole.
 * Changes go through a copy, so a holder of the old value does not see them.
 */
#pragma once

#include <optional>
#include <QtGlobal>

namespace player {

// The internal player's subtitle look and playback rate.
struct PlaybackPrefs {
    static constexpr double kDefaultSubtitleSize = 37.0;
    static constexpr quint32 kDefaultSubtitleColor = 0xFFFFFFFF;
    // The alpha byte is 0, so the default background is fully transparent, while the default text
    // colour is opaque white.
    static constexpr quint32 kDefaultSubtitleBackground = 0x00000000;
    static constexpr double kDefaultPlaybackRate = 1.0;

    bool subtitleAtTop = false;
    double subtitleSize = kDefaultSubtitleSize;
    quint32 subtitleColor = kDefaultSubtitleColor;  // ARGB
    quint32 subtitleBackground = kDefaultSubtitleBackground;  // ARGB
    double playbackRate = kDefaultPlaybackRate;

    // A new value with the given fields replaced and the others kept.
    PlaybackPrefs copyWith(std::optional<bool> atTop = {}, std::optional<double> size = {},
                           std::optional<quint32> color = {}, std::optional<quint32> background = {},
                           std::optional<double> rate = {}) const {
        // An empty optional means "keep", which is different from a zero or false value:
        // copyWith(false) moves the subtitles away from the top and leaves the other four fields
        // alone.
        PlaybackPrefs p = *this;
        if (atTop) p.subtitleAtTop = *atTop;
        if (size) p.subtitleSize = *size;
        if (color) p.subtitleColor = *color;
        if (background) p.subtitleBackground = *background;
        if (rate) p.playbackRate = *rate;
        return p;
    }

    bool operator==(const PlaybackPrefs&) const = default;
};

}  // namespace player
