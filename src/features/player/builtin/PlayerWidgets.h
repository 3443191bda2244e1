#pragma once

#include "features/player/builtin/PlayerController.h"
#include "ui/components/StyledButton.h"

#include <functional>
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QSlider;

namespace player {

// The asset of an on-screen badge icon.
QString playerIconAsset(PlayerIcon icon);

// A round icon button of the player, lit under the pointer; it never takes keyboard
// focus, so the player's key handler keeps the keyboard.
class PlayerIconButton : public StyledButton {
    Q_OBJECT
public:
    PlayerIconButton(const QString& asset, int size, QWidget* parent = nullptr, int iconSize = 0);
    void setAsset(const QString& asset);
};

// The client's own subtitle drawing: the engine's current line in the user's
// colour, background and size (scaled by 0.55), centred, as plain text.
class SubtitleView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTextScale = 0.55;
    explicit SubtitleView(QWidget* parent = nullptr);
    void setLine(const QString& text);
    void setStyle(const PlaybackPrefs& prefs);
    const QString& line() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void drawPicture();

    QString text_;
    PlaybackPrefs prefs_;
    // The line as drawn, at `pictureAt_`: painted again under every video frame, it is laid out and
    // drawn once per line, style and size.
    QImage picture_;
    QPoint pictureAt_;
    QSize pictureFor_;
};

// Shown until the player is ready: the blurred, darkened backdrop and a
// pulsing play sign.
class PlayerWaitingLayer : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWaitingLayer(const QString& backdropUrl, QWidget* parent = nullptr);
    void setPulse(double scale);
    // Once the media failed the play sign goes: nothing is coming.
    void setFailed(bool failed);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QPixmap backdrop_;
    QPixmap blurred_;
    double pulse_ = 1.0;
    bool failed_ = false;
};

// Over the waiting layer once the media failed to load: what happened, in
// Persian, and a button back to where the user came from. Its button takes no
// keyboard focus, so Escape still reaches the player's key handler.
class PlayerLoadFailedView : public QWidget {
    Q_OBJECT
public:
    PlayerLoadFailedView(std::function<void()> onBack, QWidget* parent = nullptr);
    QLabel* messageLabel() const { return message_; }
    QAbstractButton* backButton() const { return back_; }

private:
    QLabel* message_;
    QAbstractButton* back_;
};

// The badge in the middle of the page: icon above text on a dark box.
class PlayerOsdBadge : public QWidget {
    Q_OBJECT
public:
    explicit PlayerOsdBadge(QWidget* parent = nullptr);
    void show(const QString& text, PlayerIcon icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    PlayerIcon icon_ = PlayerIcon::volumeUp;
};

// The controls over the video, laid out left to right: back and title on top,
// the jump and play buttons in the middle, time, seek slider, lock, mute,
// volume, shortcuts, full screen and settings at the bottom.
class PlayerControlsOverlay : public QWidget {
    Q_OBJECT
public:
    PlayerControlsOverlay(PlayerController* controller, std::function<void()> onLeave, QWidget* parent = nullptr);
    void refresh();
    // The veil the controls lay over the video, under their buttons and texts.
    static QColor veilColour();
    // Where the top bar ends and the bottom rows begin, in the overlay's own
    // coordinates: subtitles keep clear of both while the controls show.
    int topBarBottom() const;
    int bottomRowsTop() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<PlayerController> controller_;
    QLabel* title_;
    QWidget* back_;
    PlayerIconButton* playPause_;
    QLabel* positionText_;
    QLabel* durationText_;
    QSlider* seek_;
    PlayerIconButton* mute_;
    QSlider* volume_;
    PlayerIconButton* fullscreen_;
    bool seekDragging_ = false;
};

// The pre-roll advertisement: its picture over the page, a close button that
// leaves the player, the count-down and, when there is one, the link button.
class PrerollAdView : public QWidget {
    Q_OBJECT
public:
    PrerollAdView(const QString& imageUrl, int secondsLeft, std::function<void()> onClose,
                  std::optional<QString> linkUrl, QWidget* parent = nullptr);
    void setSecondsLeft(int seconds);
    bool hasLinkButton() const;
    // The pill's turning progress ring.
    QWidget* progressRing() const { return ring_; }

    // Opens an address outside the client (tests replace it).
    static std::function<bool(const QUrl&)>& urlOpener();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QPixmap image_;
    int secondsLeft_;
    std::optional<QString> linkUrl_;
    QRectF pillRect() const;
    QString countdownText() const;
    void placeRing();

    PlayerIconButton* close_;
    QAbstractButton* link_ = nullptr;
    QWidget* ring_;
};

// The link of an advertisement is shown only when it is set, not empty and not "none" (any case).
bool adLinkShown(const std::optional<QString>& linkUrl);
// Opens the advertisement's link: "https://" in front when it has no scheme;
// only an http(s) address is opened, a link of another scheme is refused. A failure
// is logged ("خطا در باز کردن لینک: ").
void openAdLink(const std::optional<QString>& linkUrl);

}  // namespace player
