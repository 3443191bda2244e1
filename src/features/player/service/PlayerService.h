#pragma once

#include "features/player/service/AdApi.h"
#include "features/player/service/PlaybackPrefs.h"

#include <optional>
#include <QFuture>

namespace player {

inline const QString kSubAlignPreference = QStringLiteral("sub_align");
inline const QString kSubSizePreference = QStringLiteral("sub_size");
inline const QString kSubColorPreference = QStringLiteral("sub_color");
inline const QString kSubBackgroundPreference = QStringLiteral("sub_bg_color");
inline const QString kPlayRatePreference = QStringLiteral("play_rate");

// The app-lifetime service behind the internal player: the pre-roll question
// and the five playback preferences, each stored under its own key.
class PlayerService {
public:
    explicit PlayerService(const AdApi* api) : api_(api) {}
    virtual ~PlayerService() = default;

    // Failures pass to the caller.
    virtual QFuture<std::optional<PrerollAd>> fetchPrerollAd() const;
    // A missing key (or one stored with another type) gives its default.
    virtual QFuture<PlaybackPrefs> loadPlaybackPrefs() const;

    // Each write fails its future when the preference file cannot be written.
    QFuture<void> savePlayRate(double rate) const;
    QFuture<void> saveSubtitleSize(double size) const;
    QFuture<void> saveSubtitleColor(quint32 color) const;
    QFuture<void> saveSubtitleBackground(quint32 color) const;
    QFuture<void> saveSubtitlePosition(bool atTop) const;

private:
    const AdApi* api_;
};

}  // namespace player
