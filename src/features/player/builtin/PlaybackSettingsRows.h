#pragma once

#include <functional>
#include <QList>
#include <QString>

namespace player {

class PlayerController;
struct MediaTrack;

// One row of the playback settings panel as the panel draws it: the options'
// labels, which one is highlighted (-1: none) and what a tap on one does.
struct PlaybackOptionRowModel {
    QString title;
    QString icon;  // asset path
    QStringList labels;
    int selected = -1;
    QString trailing;  // small text at the end of the title line, "" for none
    std::function<void(int index)> onSelect;
};

inline constexpr quint32 kSubtitleTextColours[] = {0xFFFFFFFF, 0xFFFFEB3B, 0xFF4CAF50,
                                                   0xFFF44336, 0xFF2196F3, 0xFFFF9800};
inline constexpr quint32 kSubtitleBackgrounds[] = {0x00000000, 0x8A000000, 0xFF000000};
inline constexpr double kSubtitleSizes[] = {25, 31, 37, 45, 55};

// An audio track's label: by its language ("فارسی", "انگلیسی") or its own
// title, else "صدا" and its number among the file's tracks; "بدون صوت" and
// "پیش‌فرض" for the two special ids.
QString audioTrackLabel(const MediaTrack& track, int realIndex);

// The eight rows, built from the controller's state at this moment.
QList<PlaybackOptionRowModel> playbackSettingsRows(PlayerController& controller);

}  // namespace player
