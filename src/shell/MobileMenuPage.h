#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

class NavigationService;
class ShellAnimationController;

namespace shell {

class CollapsibleSection;

// The panel the bottom bar's menu item slides in over the right 75 % of the
// window: the sections group and the seven page entries.
class MobileMenuPage : public QWidget {
    Q_OBJECT
public:
    // `slideAnimation` is the shell controller's mobile-menu animation;
    // `onClose` closes the mobile menu and the user dashboard.
    MobileMenuPage(ShellAnimationController* slideAnimation, std::function<void()> onClose,
                   NavigationService& navigation, QWidget* parent = nullptr);

    bool sectionsExpanded() const;
    void toggleSections();
    QWidget* itemByLabel(const QString& label) const;
    void openMobileMenuEntry(const std::function<QWidget*()>& builder);
    // Lays the panel over `window` at the slide's current offset.
    void place(const QRect& window);
    QRect restingGeometry() const { return resting_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    QPointer<ShellAnimationController> slide_;
    std::function<void()> onClose_;
    NavigationService& navigation_;
    QWidget* sectionsHeader_ = nullptr;
    CollapsibleSection* sections_ = nullptr;
    QRect resting_;
};

}  // namespace shell
