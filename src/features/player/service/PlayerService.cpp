/*
 * Passes the pre-roll question on to the API and moves the playback preferences between the store
 * and a PlaybackPrefs value. Reads and writes of preferences happen during the call, and the
 * returned future is already finished. A failed write is reported through that future, so a caller
 * that ignores it will not notice the loss.
 */
#include "features/player/service/PlayerService.h"

#include "core/Preferences.h"

#include <QPromise>

#include <stdexcept>

namespace player {

namespace {
// Turns the store's yes or no into a future. The exception has to be set before finish(), since a
// finished promise takes no more results or errors.
QFuture<void> written(bool ok, const QString& key) {
    QPromise<void> p;
    p.start();
    if (!ok)
        p.setException(std::make_exception_ptr(
            std::runtime_error("the preference " + key.toStdString() + " could not be written")));
    p.finish();
    return p.future();
}
}  // namespace

QFuture<std::optional<PrerollAd>> PlayerService::fetchPrerollAd() const { return api_->requestPrerollAd(); }

QFuture<PlaybackPrefs> PlayerService::loadPlaybackPrefs() const {
    const Preferences& prefs = Preferences::instance();
    PlaybackPrefs p;
    // Only the exact text "top" means top; "bottom", a missing key and any other text all give
    // false.
    p.subtitleAtTop = prefs.getString(kSubAlignPreference).value_or(QString()) == QLatin1String("top");
    p.subtitleSize = prefs.getDouble(kSubSizePreference).value_or(PlaybackPrefs::kDefaultSubtitleSize);
    // The cast keeps the low 32 bits, so 4294967295 comes back as 0xFFFFFFFF, and so would a
    // stored -1.
    p.subtitleColor = quint32(prefs.getInt(kSubColorPreference).value_or(PlaybackPrefs::kDefaultSubtitleColor));
    p.subtitleBackground =
        quint32(prefs.getInt(kSubBackgroundPreference).value_or(PlaybackPrefs::kDefaultSubtitleBackground));
    p.playbackRate = prefs.getDouble(kPlayRatePreference).value_or(PlaybackPrefs::kDefaultPlaybackRate);
    QPromise<PlaybackPrefs> promise;
    promise.start();
    promise.addResult(p);
    promise.finish();
    return promise.future();
}

QFuture<void> PlayerService::savePlayRate(double rate) const {
    return written(Preferences::instance().setDouble(kPlayRatePreference, rate), kPlayRatePreference);
}
QFuture<void> PlayerService::saveSubtitleSize(double size) const {
    return written(Preferences::instance().setDouble(kSubSizePreference, size), kSubSizePreference);
}
QFuture<void> PlayerService::saveSubtitleColor(quint32 color) const {
    // Widened to 64 bits so that a colour with a high alpha stays positive: 0xFF000000 is stored
    // as 4278190080.
    return written(Preferences::instance().setInt(kSubColorPreference, qint64(color)), kSubColorPreference);
}
QFuture<void> PlayerService::saveSubtitleBackground(quint32 color) const {
    return written(Preferences::instance().setInt(kSubBackgroundPreference, qint64(color)), kSubBackgroundPreference);
}
QFuture<void> PlayerService::saveSubtitlePosition(bool atTop) const {
    return written(Preferences::instance().setString(kSubAlignPreference,
                                                     atTop ? QStringLiteral("top") : QStringLiteral("bottom")),
                   kSubAlignPreference);
}

}  // namespace player
