#pragma once

#include <QObject>

class QAbstractScrollArea;

// Application-wide scrolling: every scroll area can also be dragged with the
// mouse (touch, pen and trackpad gestures come with the platform), bounces at
// its edges with the normal deceleration and always allows scrolling, even
// when the content fits.
namespace AppScrollPhysics {
// Gives `area` the drag scrolling and the bouncing edges. Safe to call twice.
void apply(QAbstractScrollArea* area);
bool isApplied(const QAbstractScrollArea* area);
}  // namespace AppScrollPhysics

// Installed on the application: applies AppScrollPhysics to every scroll area
// and item view when it is first polished, except text editors and the
// pop-up lists of combo boxes, and widgets with the property
// "kavoroNoDragScroll" set to true.
class AppScrollBehavior : public QObject {
    Q_OBJECT
public:
    // Installs one behaviour on the running application (again: no effect).
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
