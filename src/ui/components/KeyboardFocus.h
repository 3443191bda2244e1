#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keyboard use across the whole client, installed once by the root application:
// - every control of ours that shows the pointing hand (rows, tiles, tabs, cards)
//   is reached with Tab, as Qt's buttons are; Tab passes over controls folded
//   away to nothing (a closed menu section);
// - a ring in the theme's primary text colour around the control that took the focus
//   by the keyboard (Tab, Shift+Tab), drawn above the window's contents and
//   following the control as it moves or scrolls; a mouse focus shows none;
// - Enter and Return press a focused button, as Space does; Enter, Return and
//   Space open a focused poster card and click any other focused control of ours
//   that shows the pointing hand (rows, tiles, tabs), as a click in its middle would.
class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    static KeyboardFocus& instance();
    // Starts watching the application's focus and keys; later calls do nothing.
    static void install();

    // The ring's widget in `window`, nullptr before it was first shown there.
    static QWidget* ringOf(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardFocus() = default;
    void showRingFor(QWidget* target);
    void hideRing();
    void placeRing();

    // Folded-away controls passed over in a row; bounded so that a window of
    // nothing but folded controls cannot pass the focus round for ever.
    static constexpr int kMostSkipped = 64;
    int skipped_ = 0;
    QPointer<QWidget> target_;
    QPointer<QWidget> ring_;
};
