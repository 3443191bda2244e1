#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class NavigationService;
class QScrollArea;
class QVBoxLayout;
class ShellAnimationController;

namespace shell {

class CollapsibleSection;
class MainShellController;
class MenuOpenForwarder;
struct NavTabActions;

// The desktop layout's fixed 260 px navigation column: the four root tabs
// (2, 3, 1, 4), the collapsible sections group and the informational pages.
class DesktopSideNav : public QWidget {
    Q_OBJECT
public:
    DesktopSideNav(MainShellController* shellController, NavigationService& navigation, QWidget* parent = nullptr);
    // Tests hand in their own tab actions.
    DesktopSideNav(MainShellController* shellController, NavigationService& navigation, const NavTabActions& actions,
                   QWidget* parent = nullptr);

    static constexpr int kWidth = 260;

    MenuOpenForwarder* navHandler() const { return navHandler_; }
    bool sectionsExpanded() const;
    void toggleSections();
    // The root-tab items top to bottom (their tab indexes) and the one highlighted (-1 none).
    QList<int> tabOrder() const;
    int highlightedTab() const;
    // Item widgets by label (tabs, sections header "بخش ها", entries).
    QWidget* itemByLabel(const QString& label) const;
    void openSideNavEntry(const std::function<QWidget*()>& builder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refreshHighlight();

    NavigationService& navigation_;
    MenuOpenForwarder* navHandler_;
    QList<QWidget*> tabItems_;
    QWidget* sectionsHeader_ = nullptr;
    CollapsibleSection* sections_ = nullptr;
};

}  // namespace shell
