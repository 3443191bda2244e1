/*
 * Turns the current state of the controller and its engine into the eight rows the settings panel
 * draws. Each row is a snapshot: labels and highlight are worked out once here, while its onSelect
 * lambda keeps a guarded pointer to the controller and whatever it needs to turn a chip index back
 * into a value. A tap therefore ends in a controller method, and the highlight moves only when the
 * rows are built again. The index is the only link between a label and its value, so both must
 * stay in the same order.
 */
#include "features/player/builtin/PlaybackSettingsRows.h"

#include "core/TextUtils.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/media/MediaTrack.h"

#include <QPointer>

namespace player {

namespace {

const QString kIcons = QStringLiteral("assets/icons/player/");

// Leaves selected at -1, trailing empty and onSelect unset; the caller fills in what its row
// needs.
PlaybackOptionRowModel rowModel(const QString& title, const QString& icon, const QStringList& labels = {}) {
    PlaybackOptionRowModel r;
    r.title = title;
    r.icon = kIcons + icon;
    r.labels = labels;
    return r;
}

// Exact comparison of doubles works because the listed sizes are whole numbers. Of the entries in
// kSubtitleSizes only 37 reaches the last return, so a new size needs its own line or it will
// share that label.
QString sizeLabel(double size) {
    if (size == 25) return QStringLiteral("خیلی کوچک");
    if (size == 31) return QStringLiteral("کوچک");
    if (size == 45) return QStringLiteral("بزرگ");
    if (size == 55) return QStringLiteral("خیلی بزرگ");
    return QStringLiteral("متوسط");
}

// The default covers 0xFFFF9800, the one entry of kSubtitleTextColours without a case; a colour
// added to the table would get the same label until it has its own.
QString colourLabel(quint32 c) {
    switch (c) {
    case 0xFFFFFFFF: return QStringLiteral("سفید");
    case 0xFFFFEB3B: return QStringLiteral("زرد");
    case 0xFF4CAF50: return QStringLiteral("سبز");
    case 0xFFF44336: return QStringLiteral("قرمز");
    case 0xFF2196F3: return QStringLiteral("آبی");
    default: return QStringLiteral("نارنجی");
    }
}

QString backgroundLabel(quint32 c) {
    if (c == 0x00000000) return QStringLiteral("بدون پس‌زمینه");
    if (c == 0x8A000000) return QStringLiteral("نیمه شفاف");
    return QStringLiteral("مشکی کامل");
}

// Ignores case, so "ENG" and "eng" match alike. An empty result means the language is not
// recognised and lets audioTrackLabel go on to the track's title.
QString languageLabel(const QString& lang) {
    const QString l = lang.toLower();
    if (l == QLatin1String("per") || l == QLatin1String("fas") || l == QLatin1String("fa"))
        return QStringLiteral("فارسی");
    if (l == QLatin1String("eng") || l == QLatin1String("en")) return QStringLiteral("انگلیسی");
    return {};
}

}  // namespace

// The special ids are tested first, so their language and title are ignored. A recognised language
// wins over a title, and a title of spaces counts as none: with no known language and realIndex 2
// the label is "صدا 2".
QString audioTrackLabel(const MediaTrack& t, int realIndex) {
    if (t.id == kNoTrackId) return QStringLiteral("بدون صوت");
    if (t.id == kAutoTrackId) return QStringLiteral("پیش‌فرض");
    if (const QString byLanguage = languageLabel(t.language); !byLanguage.isEmpty()) return byLanguage;
    if (!t.title.trimmed().isEmpty()) return t.title.trimmed();
    return QStringLiteral("صدا ") + QString::number(realIndex);
}

QList<PlaybackOptionRowModel> playbackSettingsRows(PlayerController& c) {
    QList<PlaybackOptionRowModel> rows;
    // The lambdas are stored in the rows and can outlive the controller; the QPointer turns null
    // when it is destroyed, and each lambda tests it before use.
    QPointer<PlayerController> guard(&c);
    MediaEngine* engine = c.player();
    const QList<MediaTrack> audioList = engine ? engine->audioTracks() : QList<MediaTrack>{};
    const QList<MediaTrack> subtitleList = engine ? engine->subtitleTracks() : QList<MediaTrack>{};

    // 1. Audio.
    {
        QList<MediaTrack> options;
        // The automatic entry is dropped only from a list of three or more; a list of two keeps
        // it.
        for (const auto& t : audioList)
            if (!(audioList.size() >= 3 && t.id == kAutoTrackId)) options << t;
        // The row shows at least one chip. With no tracks it is the automatic one, and hasList
        // below makes a tap on it do nothing.
        if (options.isEmpty()) options << MediaTrack::automatic();
        PlaybackOptionRowModel r = rowModel(QStringLiteral("باند صوتی (دوبله)"), QStringLiteral("volume_up.svg"));
        int real = 0;
        // Only real tracks advance the counter, so an automatic entry followed by two real tracks
        // passes 0, 1 and 2.
        for (const auto& t : options) r.labels << audioTrackLabel(t, t.isReal() ? ++real : 0);
        const MediaTrack current = engine ? engine->audioTrack() : MediaTrack::automatic();
        // indexOf gives -1 for a track that is not among the options, which is also the model's
        // value for no highlight.
        r.selected = int(options.indexOf(current));
        // While the engine chooses by itself, the first real track is highlighted instead of the
        // automatic chip. Without a real track the result of indexOf stands.
        if (current.id == kAutoTrackId)
            for (int i = 0; i < options.size(); ++i)
                if (options[i].isReal()) {
                    r.selected = i;
                    break;
                }
        const bool hasList = !audioList.isEmpty();
        // The options are captured by value, so an index still means the track whose label was
        // drawn even if the engine's list has changed since.
        r.onSelect = [guard, options, hasList](int i) {
            if (guard && hasList && i >= 0 && i < options.size()) guard->selectAudioTrack(options[i]);
        };
        rows << r;
    }
    // 2. Subtitles: off, or the first real track ("auto" only when there is none).
    {
        MediaTrack on = MediaTrack::automatic();
        for (const auto& t : subtitleList)
            if (t.isReal()) {
                on = t;
                break;
            }
        PlaybackOptionRowModel r = rowModel(QStringLiteral("انتخاب زیرنویس"), QStringLiteral("subtitles.svg"),
                                            {QStringLiteral("بدون زیرنویس"), QStringLiteral("زیرنویس فارسی")});
        // Without an engine the row reads as off; any selected id other than kNoTrackId, the
        // automatic one included, highlights the second chip.
        const bool off = !engine || engine->subtitleTrack().id == kNoTrackId;
        r.selected = off ? 0 : 1;
        const bool hasList = !subtitleList.isEmpty();
        // Turning subtitles off works without a track list, but turning them on needs one.
        r.onSelect = [guard, on, hasList](int i) {
            if (!guard) return;
            if (i == 0)
                guard->selectSubtitleTrack(MediaTrack::none());
            else if (hasList)
                guard->selectSubtitleTrack(on);
        };
        rows << r;
    }
    const PlaybackPrefs& prefs = c.playbackPrefs();
    // 3. Position.
    {
        PlaybackOptionRowModel r = rowModel(QStringLiteral("موقعیت زیرنویس"), QStringLiteral("align_bottom.svg"),
                                            {QStringLiteral("بالای صفحه"), QStringLiteral("پایین صفحه")});
        r.selected = prefs.subtitleAtTop ? 0 : 1;
        r.onSelect = [guard](int i) {
            if (guard)
                guard->setSubtitlePosition(i == 0 ? SubtitleAlignment::topCenter : SubtitleAlignment::bottomCenter);
        };
        rows << r;
    }
    // 4. Size.
    {
        PlaybackOptionRowModel r = rowModel(QStringLiteral("اندازه زیرنویس"), QStringLiteral("format_size.svg"));
        for (int i = 0; i < int(std::size(kSubtitleSizes)); ++i) {
            r.labels << sizeLabel(kSubtitleSizes[i]);
            // A stored size that is not in the table matches nothing and leaves selected at -1, so
            // no chip is highlighted. The colour and background rows behave the same way.
            if (kSubtitleSizes[i] == prefs.subtitleSize) r.selected = i;
        }
        // The index goes straight into the table, so callers must pass the position of an existing
        // label; the colour, background and speed rows rely on this too.
        r.onSelect = [guard](int i) {
            if (guard) guard->setSubtitleSize(kSubtitleSizes[i]);
        };
        rows << r;
    }
    // 5. Text colour.
    {
        PlaybackOptionRowModel r = rowModel(QStringLiteral("رنگ متن زیرنویس"), QStringLiteral("palette.svg"));
        for (int i = 0; i < int(std::size(kSubtitleTextColours)); ++i) {
            r.labels << colourLabel(kSubtitleTextColours[i]);
            if (kSubtitleTextColours[i] == prefs.subtitleColor) r.selected = i;
        }
        r.onSelect = [guard](int i) {
            if (guard) guard->setSubtitleColor(kSubtitleTextColours[i]);
        };
        rows << r;
    }
    // 6. Background.
    {
        PlaybackOptionRowModel r = rowModel(QStringLiteral("رنگ پس‌زمینه زیرنویس"),
                                            QStringLiteral("picture_in_picture.svg"));
        for (int i = 0; i < int(std::size(kSubtitleBackgrounds)); ++i) {
            r.labels << backgroundLabel(kSubtitleBackgrounds[i]);
            if (kSubtitleBackgrounds[i] == prefs.subtitleBackground) r.selected = i;
        }
        r.onSelect = [guard](int i) {
            if (guard) guard->setSubtitleBackground(kSubtitleBackgrounds[i]);
        };
        rows << r;
    }
    // 7. Sync.
    {
        const double d = c.subtitleDelaySeconds();
        PlaybackOptionRowModel r = rowModel(QStringLiteral("هماهنگی زیرنویس"), QStringLiteral("sync.svg"),
                                            {ltrIsolate(QStringLiteral("+0.1")), QStringLiteral("پیش‌فرض"),
                                             ltrIsolate(QStringLiteral("-0.1"))});
        // Testing for exactly 0 is sound because setSubtitleDelay rounds to one decimal and
        // removes negative zero. Any other delay highlights no chip and is written in trailing
        // instead: 0.3 gives "+0.3 s" and -0.2 gives "-0.2 s".
        r.selected = d == 0 ? 1 : -1;
        if (d != 0)
            r.trailing = (d > 0 ? QStringLiteral("+") : QString()) + QString::number(d, 'f', 1) + QStringLiteral(" s");
        r.onSelect = [guard](int i) {
            if (!guard) return;
            if (i == 1)
                guard->resetSubtitleDelay();
            else
                guard->adjustSubtitleDelay(i == 0 ? 0.1 : -0.1);
        };
        rows << r;
    }
    // 8. Speed.
    {
        PlaybackOptionRowModel r = rowModel(QStringLiteral("سرعت پخش فیلم"), QStringLiteral("speed.svg"));
        // The engine's own rate decides the highlight; the stored preference stands in only when
        // there is no engine.
        const double rate = engine ? engine->rate() : prefs.playbackRate;
        for (int i = 0; i < int(std::size(PlayerController::kRates)); ++i) {
            const double v = PlayerController::kRates[i];
            r.labels << (v == 1.0 ? QStringLiteral("عادی") : PlayerController::formatRate(v) + QStringLiteral("x"));
            if (v == rate) r.selected = i;
        }
        r.onSelect = [guard](int i) {
            if (guard) guard->setPlaybackRate(PlayerController::kRates[i]);
        };
        rows << r;
    }
    return rows;
}

}  // namespace player
