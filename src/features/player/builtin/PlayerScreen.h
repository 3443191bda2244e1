#pragma once

#include "features/player/builtin/PlayerArgs.h"
#include "features/player/builtin/PlayerController.h"

#include <functional>
#include <memory>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PageLoadingIndicator;
class QPropertyAnimation;
class QVariantAnimation;

namespace player {

class CachedOpacityEffect;
class PlaybackSettingsPanel;
class PlayerControlsOverlay;
class PlayerIconButton;
class PlayerOsdBadge;
class PlayerWaitingLayer;
class PlayerLoadFailedView;
class PrerollAdView;
class ShortcutHelpOverlay;
class SubtitleView;
class VideoOutputWidget;

// The focus scope around the whole player page: it takes the keyboard when the
// page opens and hands every key event to handlePlayerKey; an event it does
// not handle goes on to the enclosing widgets.
class PlayerKeyboardScope : public QWidget {
    Q_OBJECT
public:
    PlayerKeyboardScope(PlayerController* controller, std::function<void()> onExit, QWidget* parent = nullptr);
    // Called on Tab once the controls were asked to show: they show at once, for Tab to walk.
    void setOnWalk(std::function<void()> onWalk) { onWalk_ = std::move(onWalk); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab stays with the player
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<PlayerController> controller_;
    std::function<void()> onExit_;
    std::function<void()> onWalk_;
};

// The built-in video player page, pushed on the root navigator. It owns one
// PlayerController, draws its state in layers (loading, advertisement, video,
// subtitles, waiting layer, controls, unlock button, badge, settings panel,
// shortcut help) and turns pointer gestures into controller operations.
// Leaving it (back, the advertisement's close, Escape) pops the root
// navigator; its destruction records the watch history and releases the engine.
class PlayerScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSubtitleSideMargin = 40;
    static constexpr int kSubtitleBottomHeight = 260;
    static constexpr int kSubtitleTopHeight = 110;
    static constexpr int kSubtitleEdgeGap = 25;
    static constexpr double kSettingsWidthShare = 0.48;
    // On a narrow page the share would leave the speed and colour chips too small to read: the slot is
    // at least this wide (or the whole page, when that is narrower).
    static constexpr int kSettingsMinWidth = 360;
    static constexpr int kSettingsSlideMs = 250;
    static constexpr int kControlsFadeMs = 300;
    static constexpr int kDragSlop = 8;

    PlayerScreen(PlayerArgs args, PlayerDependencies deps, QWidget* parent = nullptr);
    ~PlayerScreen() override;

    PlayerController* controller() const { return controller_.get(); }
    // What leaving does; by default the root navigator's pop.
    void setOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }
    void leavePlayer();
    void focusKeyboardScope();

    // Layers (tests look at them).
    QWidget* keyboardScope() const;
    QWidget* loadingLayer() const;
    PrerollAdView* adView() const { return ad_; }
    QWidget* videoStack() const { return stack_; }
    SubtitleView* subtitleView() const { return subtitle_; }
    QWidget* waitingLayer() const;
    PlayerLoadFailedView* loadFailedView() const { return failed_; }
    PlayerControlsOverlay* controlsOverlay() const { return controls_; }
    const CachedOpacityEffect* controlsFade() const { return controlsFade_; }
    QWidget* unlockButton() const;
    QWidget* osdBadge() const;
    PlaybackSettingsPanel* settingsPanel() const { return panel_; }
    ShortcutHelpOverlay* shortcutHelp() const { return help_; }
    QWidget* dimLayer() const { return dim_; }
    double pulse() const { return pulse_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void layoutLayers();
    void placeSubtitles();
    QRect settingsSlotRect(bool open) const;
    void ensureVideo();
    void onStackPress(QMouseEvent* e);
    void onStackMove(QMouseEvent* e);
    void onStackRelease(QMouseEvent* e);
    void onStackDoubleClick(QMouseEvent* e);

    std::unique_ptr<PlayerController> controller_;
    std::function<void()> onLeave_;
    PlayerKeyboardScope* scope_;
    PageLoadingIndicator* loading_;
    QWidget* loadingPage_;
    PrerollAdView* ad_ = nullptr;
    QWidget* stack_;
    VideoOutputWidget* video_ = nullptr;
    bool videoReady_ = false;
    QWidget* dim_;
    SubtitleView* subtitle_;
    PlayerWaitingLayer* waiting_;
    PlayerLoadFailedView* failed_;
    PlayerControlsOverlay* controls_;
    CachedOpacityEffect* controlsFade_;
    QPropertyAnimation* controlsFadeAnimation_;
    PlayerIconButton* unlock_;
    PlayerOsdBadge* osd_;
    PlaybackSettingsPanel* panel_;
    QPropertyAnimation* panelSlide_;
    bool panelShownOpen_ = false;
    ShortcutHelpOverlay* help_ = nullptr;
    QVariantAnimation* pulseAnimation_;
    double pulse_ = 1.0;
    bool controlsShown_ = false;

    // Gesture tracking.
    enum class Drag { none, horizontal, vertical };
    Drag drag_ = Drag::none;
    bool pressed_ = false;
    QPointF pressPos_;
    QPointF lastPos_;
    QTimer tapTimer_;
    bool doubleTapped_ = false;
};

// The page keeps its own state (its controller, the pulse, the keyboard scope):
// the player's screen state is the page itself.
using PlayerScreenState = PlayerScreen;

}  // namespace player
