#pragma once

#include <QList>
#include <QWidget>

class NavigationService;
class ShellAnimationController;

namespace shell {

class MainShellController;
class MenuOpenForwarder;
struct NavTabActions;

// The floating red bar of the tablet and mobile layouts: the menu item and
// the four root tabs, evenly spaced from the right edge (0, 1, 2, 3, 4).
class MobileBottomNav : public QWidget {
    Q_OBJECT
public:
    MobileBottomNav(MainShellController* shellController, NavigationService& navigation, QWidget* parent = nullptr);
    MobileBottomNav(MainShellController* shellController, NavigationService& navigation, const NavTabActions& actions,
                    QWidget* parent = nullptr);

    static constexpr int kHeight = 85;

    MenuOpenForwarder* navHandler() const { return navHandler_; }
    int highlightedItem() const { return highlighted_; }
    // The item rectangle of an index (0..4) in this widget's coordinates.
    QRect itemRect(int index) const;
    QWidget* shadow() const { return shadow_; }
    // 20 from the left and right of `window`, bottomInset + 10 (inset > 0) or 20 above its bottom.
    // The widget is the bar itself; its shadow lies outside it and catches no press.
    void place(const QRect& window, int bottomInset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refreshHighlight();
    int slotOf(int index) const;

    NavigationService& navigation_;
    MenuOpenForwarder* navHandler_;
    int highlighted_ = -1;
    int previous_ = -1;
    ShellAnimationController* pill_;
    QWidget* shadow_ = nullptr;
    // Per item 0 (plain) .. 1 (highlighted): label style and icon switch.
    QList<ShellAnimationController*> emphasis_;
};

}  // namespace shell
