#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <optional>
#include <QList>
#include <QWidget>

class MediaPosterCard;

namespace lists {

// A horizontal row of a playlist's first titles (at most `maxItems` when
// given), or, without titles, an empty notice with `emptyText`.
class PlaylistPreviewRow : public QWidget {
    Q_OBJECT
public:
    PlaylistPreviewRow(const QList<MediaCard>& items, std::function<void(const MediaCard&)> onOpen,
                       std::optional<int> maxItems, const QString& emptyText, QWidget* parent = nullptr);

    QList<MediaPosterCard*> cards() const { return cards_; }
    bool showsEmptyNotice() const { return cards_.isEmpty(); }

private:
    QList<MediaPosterCard*> cards_;
};

}  // namespace lists
