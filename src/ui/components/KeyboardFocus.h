#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keyboard use across the whole client, installed once by the root application:
// - a ring in the theme's focus colour around the control that took the focus
//   by the keyboard (Tab, Shift+Tab), drawn above the window's contents and
//   following the control as it moves or scrolls; a mouse focus shows none;
// - Enter and Return press a focused button, as Space does; Enter, Return and
//   Space open a focused poster card.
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

    QPointer<QWidget> target_;
    QPointer<QWidget> ring_;
};
