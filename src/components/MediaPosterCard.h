#pragma once

#include "core/DeviceType.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

struct MediaCard;

// What a poster card shows; callers fill it from a MediaCard.
struct MediaPosterCardProps {
    QString title;
    QString imageUrl;  // a network address when it begins with "http", else an asset path
    QString rating;
    QStringList genres;  // only the first two are shown
    bool isAnime = false;
    QString bottomText;
    bool hasDub = false;
    bool hasSub = false;
    std::function<void()> onTap;
    std::optional<double> width;  // fixed width; none: fills the cell it is given

    static MediaPosterCardProps fromCard(const MediaCard& card, std::function<void()> onTap,
                                         std::optional<double> width = std::nullopt);
};

// Sizes of the card's texts by device type.
struct PosterCardMetrics {
    double titleFontPx;
    double titleAreaHeight;
    double ratingFontPx;
    double bottomTextFontPx;
    double genreFontPx;
    static PosterCardMetrics forDevice(DeviceType type);
};

// The poster card of every title grid and rail: the poster with its badges,
// shade, genre chips and rating bar, an 8 px gap, and the title in two lines.
// Custom drawn (grids hold many of them); a tap anywhere runs onTap.
class MediaPosterCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kRatingGold = 0xFFD39700;
    static constexpr QRgb kRatingBlue = 0xFF3D5AFE;
    static constexpr double kHeightRatio = 1.61875;

    explicit MediaPosterCard(MediaPosterCardProps props, QWidget* parent = nullptr);

    void setProps(MediaPosterCardProps props);
    const MediaPosterCardProps& props() const { return props_; }

    // Layout facts, for tests and owners.
    DeviceType deviceType() const;
    QRectF posterRect() const;
    QRectF titleRect() const;
    QColor ratingColor() const;
    QStringList shownGenres() const;
    QStringList badgeIcons() const;  // asset paths, top to bottom
    QStringList titleLines() const;  // the title as laid out (at most two lines, the last elided)
    bool hasPicture() const { return !pixmap_.isNull(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void requestPicture();
    void paintPoster(QPainter& p, const QRectF& r) const;
    void paintBadges(QPainter& p, const QRectF& poster) const;
    void paintInfo(QPainter& p, const QRectF& poster, const PosterCardMetrics& m) const;
    void paintTitle(QPainter& p, const PosterCardMetrics& m) const;

    // Text layout kept between paints; redone when the width, device type or props change.
    struct TextCache {
        int width = -1;
        DeviceType type = DeviceType::desktop;
        QStringList titleLines;
        QFont ratingFont;
        QString bottomText;
    };
    const TextCache& textCache() const;

    MediaPosterCardProps props_;
    mutable TextCache text_;
    QPixmap pixmap_;
    bool requested_ = false;
    bool pressed_ = false;
    quint64 generation_ = 0;
};
