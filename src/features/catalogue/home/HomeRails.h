#pragma once

#include "core/MediaCard.h"
#include "features/catalogue/news/NewsItem.h"

#include <functional>
#include <QList>
#include <QWidget>

class HorizontalRail;
class MediaPosterCard;
class QLabel;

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

// The week's top ten: the rail of HomeTitleRow with a rank badge (۱ to ۱۰) on
// each card; the badge lets taps through to the card.
class TopTenRow : public HomeTitleRow {
    Q_OBJECT
public:
    explicit TopTenRow(const QList<MediaCard>& cards, QWidget* parent = nullptr);
    // The rank texts as the badges show them, in card order.
    QStringList rankTexts() const;
};

// One news card of the home page: the cover under a dark shade, the title and
// date in accent red, then up to four lines of the text.
class HomeNewsCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    HomeNewsCard(NewsItem item, std::function<void()> onTap, QWidget* parent = nullptr);
    const NewsItem& item() const { return item_; }
    bool hasPicture() const { return !pixmap_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    NewsItem item_;
    std::function<void()> onTap_;
    QPixmap pixmap_;
    bool requested_ = false;
    bool pressed_ = false;
};

// The news rail: a 180 px high row of news cards (all the feed holds, at most 10).
class HomeNewsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 180;

    HomeNewsRow(const QList<NewsItem>& items, std::function<void(const NewsItem&)> onTap, QWidget* parent = nullptr);
    QList<HomeNewsCard*> cards() const { return cards_; }
    QLabel* emptyLabel() const { return empty_; }

private:
    QList<HomeNewsCard*> cards_;
    QLabel* empty_ = nullptr;
};
