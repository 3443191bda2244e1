#pragma once

#include "features/lists/history/ContinueWatchingController.h"

#include <functional>
#include <QWidget>

class QAbstractButton;
class RemotePicture;
class QEnterEvent;
class QVBoxLayout;

namespace lists {

// One card of the continue-watching rail: the poster with a play badge, the
// title, the episode and the time watched, a progress bar, and a delete
// control in the top left corner. A tap anywhere else resumes.
class ContinueWatchingCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;  // the least width
    static constexpr int kHeight = 140;
    // Wide enough for an ordinary time-watched line ("دیده شده: 59 دقیقه و 59 ثانیه") on one line beside the poster.
    static int cardWidth();

    ContinueWatchingCard(player::WatchHistoryEntry entry, std::function<void()> onResume,
                         std::function<void()> onDelete, QWidget* parent = nullptr);

    const player::WatchHistoryEntry& entry() const { return entry_; }
    QAbstractButton* deleteButton() const { return delete_; }
    // The text under the title: the episode line (series only) and the time watched.
    QString detailText() const;
    // The lines of it the card draws (at most two, the last cut with an ellipsis when text remains).
    QStringList detailLines() const;
    // The filled part of the progress bar, 0 to 1.
    double progress() const;
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF pictureRect() const;
    void placePicture();
    QRectF textRect() const;

    player::WatchHistoryEntry entry_;
    std::function<void()> onResume_;
    QAbstractButton* delete_;
    RemotePicture* picture_;
    bool pressed_ = false;
};

// The home page's rail of the watch history: nothing at all while the history
// is empty; otherwise the "ادامه تماشا" header and a band of cards (a spinner
// while a card's link is resolved).
class ContinueWatchingSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBandHeight = 140;

    // Its own controller over `deps`, which loads the history at once.
    explicit ContinueWatchingSection(ContinueWatchingController::Deps deps, QWidget* parent = nullptr);
    // Shows `controller`, which stays the caller's.
    explicit ContinueWatchingSection(ContinueWatchingController* controller, QWidget* parent = nullptr);
    ~ContinueWatchingSection() override;

    ContinueWatchingController* controller() const { return controller_; }
    QList<ContinueWatchingCard*> cards() const { return cards_; }
    bool showsSpinner() const { return spinner_ != nullptr; }

private:
    void render();

    ContinueWatchingController* controller_;
    bool own_ = false;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    QList<ContinueWatchingCard*> cards_;
};

}  // namespace lists
