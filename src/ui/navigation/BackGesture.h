#pragma once

#include <QObject>

class QEvent;
class QWidget;

// The platform's back gesture on a desktop: Escape, Alt+Left and the mouse's
// back button. Installed once on the application, it closes the topmost layer
// of the window first: a pop-up menu, then the overlay layers from the top
// down (a dropdown or panel, then a sheet or dialog), then the page, whose
// route may answer itself (PageRoute::setBackHandler) before it is popped.
class BackGesture : public QObject {
    Q_OBJECT
public:
    // Installs one filter on the running application (again: no effect).
    static void install();
    // True for the key presses and mouse presses that mean "back".
    static bool isBackGesture(const QEvent* event);
    // Runs one back step for the window of `target`; false when the window has
    // no layer and no page to go back from.
    static bool goBack(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool dispatching_ = false;
};
