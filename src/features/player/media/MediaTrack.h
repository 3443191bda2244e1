#pragma once

#include <QList>
#include <QString>

namespace player {

// One audio or subtitle track as the media layer lists it. Two ids are special
// and exist for audio and subtitles alike: "auto" (the engine chooses) and "no"
// (none); every other id is a real track of the file.
struct MediaTrack {
    QString id;
    QString title;  // the file's own track title, may be empty
    QString language;  // the file's language tag ("per", "eng"), may be empty

    static MediaTrack automatic() { return {QStringLiteral("auto"), {}, {}}; }
    static MediaTrack none() { return {QStringLiteral("no"), {}, {}}; }
    bool isReal() const { return id != QLatin1String("auto") && id != QLatin1String("no"); }
    bool operator==(const MediaTrack& other) const { return id == other.id; }
};

inline const QString kAutoTrackId = QStringLiteral("auto");
inline const QString kNoTrackId = QStringLiteral("no");

}  // namespace player
