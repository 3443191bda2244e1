#pragma once

#include <QWidget>

class QVBoxLayout;
class ShellAnimationController;

namespace shell {

// The body of a menu's collapsible group: its entries are stacked in `entries()`, and
// `toggle()` opens or closes it by animating its height between 0 and `openHeight`.
class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    CollapsibleSection(int openHeight, int durationMs, QWidget* parent);

    QVBoxLayout* entries() const { return entries_; }
    bool isExpanded() const { return expanded_; }
    void toggle();

Q_SIGNALS:
    // Each step of the opening or closing animation.
    void stepped();

private:
    QVBoxLayout* entries_;
    ShellAnimationController* anim_;
    int openHeight_;
    bool expanded_ = false;
};

}  // namespace shell
