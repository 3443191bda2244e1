#pragma once

#include <functional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

// Keyboard use across the whole client, installed once by the root application:
// - every control of ours that shows the pointing hand (rows, tiles, tabs, cards)
//   is reached with Tab, as Qt's buttons are. Tab walks the stops of the open layer
//   (OverlayLayer's top scope) or of the window, passing over controls hidden, faded,
//   folded away to nothing or letting presses through, and over containers; the
//   control reached scrolls into view, out from under a floating bar;
// - the ring follows the last input: after a Tab, an arrow or a shortcut the control
//   that has the focus wears a ring in the theme's primary text colour, drawn above
//   the window's contents (never over what covers the control, never past the
//   window's edge) and following it as it moves; a mouse press, wheel or touch
//   takes it away. A control that goes away leaves the focus nowhere, never with
//   a control nobody chose;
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
    // Whether the last input was the keyboard's (a ring shows then).
    static bool keyboardInUse();
    // The Tab stops under `root`, in the order Tab walks them.
    static QList<QWidget*> tabStops(QWidget* root);
    // Whether Tab can reach `w` in its window (inside the open layer).
    static bool isTabStop(const QWidget* w);

    // A control of several parts drawn as one widget (a segmented switch, a tab row): one
    // Tab stop whose parts the arrow keys walk in reading order; the ring lies around
    // the current part and Enter or Space click its middle. `parts` answers their
    // rectangles (widget coordinates) in reading order.
    static void setParts(QWidget* control, std::function<QList<QRect>()> parts);
    // The part that wears the ring on `control` (-1 when it has no parts).
    static int currentPart(const QWidget* control);

    // The stops of the panel `panel` answers (a list of suggestions floating elsewhere)
    // come next after `field` in Tab order, while it has any; Shift+Tab from the first
    // of them goes back to `field`.
    static void setTabContinuation(QWidget* field, std::function<QWidget*()> panel);

    // Shows page `index` of `stack`. After a click the focus on the page that goes goes nowhere
    // (Qt would hand it to a control of the incoming page nobody chose); the next Tab starts on
    // the incoming page. After a key it goes on to the incoming page, as Qt does.
    static void showStackPage(QStackedWidget* stack, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardFocus() = default;
    void showRingFor(QWidget* target);
    void hideRing();
    void placeRing();
    bool moveByTab(QWidget* receiver, bool forward);
    bool movePart(QWidget* control, int key);
    QRect ringedRect() const;
    struct Parts {
        std::function<QList<QRect>()> rects;
        int current = 0;
    };
    QHash<const QWidget*, Parts> parts_;
    QHash<const QWidget*, std::function<QWidget*()>> continuations_;
    QWidget* continued(QWidget* from, bool forward);
    static QWidget* nextStop(QWidget* from, bool forward);

    bool keyboard_ = false;
    bool walking_ = false;  // the focus moves by our own Tab
    bool clicking_ = false;  // a key sends a click: no pointer use
    bool handingOn_ = false;  // Qt hands the focus on from a control that went away
    QPointer<QWidget> lastOut_;  // the last widget that lost the focus
    QPointer<QWidget> anchor_;  // where the next Tab goes on from while nothing has the focus
    QPointer<QWidget> target_;
    QPointer<QWidget> ring_;
};
