#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QList>
#include <QWidget>

class HorizontalRail;
class MediaPosterCard;
class QLabel;

namespace catalogue {

// A home rail of poster cards: its first 10 titles (the rest only through the
// see-all button), each opening its title page; "آیتمی یافت نشد" when empty.
class HomeTitleRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 10;
    static constexpr int kEmptyHeight = 270;

    explicit HomeTitleRow(const QList<MediaCard>& cards, QWidget* parent = nullptr);

    QList<MediaPosterCard*> cards() const { return cards_; }
    HorizontalRail* rail() const { return rail_; }
    QLabel* emptyLabel() const { return empty_; }

protected:
    HomeTitleRow(const QList<MediaCard>& cards, bool ranked, QWidget* parent);

private:
    QList<MediaPosterCard*> cards_;
    HorizontalRail* rail_ = nullptr;
    QLabel* empty_ = nullptr;
};

}  // namespace catalogue
