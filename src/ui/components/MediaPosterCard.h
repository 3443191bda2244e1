#pragma once

#include "core/DeviceType.h"
#include "core/LatestRequest.h"
#include "ui/foundation/Theme.h"

#include <functional>
#include <optional>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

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
//
// Nothing on a card changes between frames, so the whole card is drawn once
// into a pixmap of its size and pixel ratio (its face) and every paint is one
// blit of it. The face is drawn again when what it shows changes: the props,
// the picture, the size, the device type, the direction or the pixel ratio.
// Faces of all cards together stay within a memory budget; the cards painted
// least recently give theirs up first. Once no card was painted for a while
// (posterFaceTimings), a card more than half a viewport away from what the
// scroll views around it show gives its face up too, and draws it again when
// it comes back into view.
class MediaPosterCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kRatingGold = theme::kRatingGold;
    static constexpr QRgb kRatingBlue = theme::kRatingBlue;
    static constexpr double kHeightRatio = 1.61875;

    // About a thousand desktop cards at pixel ratio 1.
    static constexpr qint64 kDefaultFaceBudgetBytes = 256ll << 20;

    explicit MediaPosterCard(MediaPosterCardProps props, QWidget* parent = nullptr);
    ~MediaPosterCard() override;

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
    bool hasFace() const { return !face_.isNull(); }
    int faceDrawCount() const { return faceDraws_; }  // how often the face was drawn anew

    // The memory all faces may hold together, and what they hold now.
    static void setFaceBudgetBytes(qint64 bytes);
    static qint64 faceBudgetBytes();
    static qint64 faceBytesUsed();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class PosterFaceBudget;

    // What a face was drawn for; a face is reused only for the same key.
    struct FaceKey {
        QSize size;
        qreal dpr = 0;
        DeviceType type = DeviceType::desktop;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::LayoutDirection textDirection = Qt::LeftToRight;
        qint64 picture = 0;
        quint64 props = 0;
        bool operator==(const FaceKey&) const = default;
    };

    void requestPicture();
    const QPixmap& face(qreal dpr);
    void dropFace();
    bool farFromItsView() const;
    void paintCard(QPainter& p) const;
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
    LatestRequest pictures_;
    quint64 propsRevision_ = 0;
    QPixmap face_;
    FaceKey faceKey_;
    int faceDraws_ = 0;
};
