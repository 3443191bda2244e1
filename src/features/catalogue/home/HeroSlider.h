#pragma once

#include "features/catalogue/home/HomeTimings.h"
#include "features/catalogue/home/SlideItem.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace catalogue {

class ClampedText;
class HeroSliderDots;
class HeroTitleLine;

// The home page's banner of featured titles: one slide at a time over its
// picture, shaded towards the text panel, with a dot per slide. It rotates
// every 5 s while shown; a dot tap shows that slide and restarts the wait; a
// hidden slider (its tab covered) does not rotate.
class HeroSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBannerHeight = 650;
    static constexpr int kEmptyHeight = 550;

    explicit HeroSlider(QList<SlideItem> slides, HeroSliderTimings timings = heroSliderTimings(),
                        QWidget* parent = nullptr);

    const QList<SlideItem>& slides() const { return slides_; }
    int index() const { return index_; }
    // The rotation timer; inactive while hidden or without slides.
    const QTimer* rotationTimer() const { return timer_; }
    // The picture address of a slide: its backdrop, else its poster.
    static QString pictureOf(const SlideItem& slide);
    QString currentPictureKey() const;

    // A dot tap: shows slide i at once and starts a new full wait.
    void showSlide(int i);
    // One tick of the rotation.
    void advance();

    HeroSliderDots* dots() const { return dots_; }
    QPushButton* moreButton() const { return more_; }
    QWidget* textPanel() const { return panel_; }
    QLabel* emptyLabel() const { return empty_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setIndex(int i);
    void showTexts();
    void requestPicture();
    void placePanel();
    void openDetail();
    void restartTimer();

    QList<SlideItem> slides_;
    HeroSliderTimings timings_;
    int index_ = 0;
    QTimer* timer_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    QPixmap current_;
    QPixmap previous_;
    double fadeValue_ = 1;
    quint64 pictureRequest_ = 0;
    QWidget* panel_ = nullptr;
    HeroTitleLine* title_ = nullptr;
    QWidget* chips_ = nullptr;
    ClampedText* desc_ = nullptr;
    QPushButton* more_ = nullptr;
    HeroSliderDots* dots_ = nullptr;
    QLabel* empty_ = nullptr;
};

// The dots under the banner: the current one a 30 x 6 accent pill, the others
// 10 x 6 in white at 54 %; size and colour animate. A tap reports its index.
class HeroSliderDots : public QWidget {
    Q_OBJECT
public:
    HeroSliderDots(int count, int durationMs, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return current_; }
    int count() const { return count_; }
    // The dot rectangles as drawn now.
    QList<QRectF> dotRects() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dotTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int count_;
    int current_ = 0;
    int previous_ = 0;
    double progress_ = 1;
    QVariantAnimation* anim_;
};

}  // namespace catalogue
