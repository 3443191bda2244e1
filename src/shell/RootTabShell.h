#pragma once

#include <optional>
#include <QMap>
#include <QPointer>
#include <QWidget>

class NavController;
class ShellAnimationController;

namespace shell {

// The four root tabs with one kept page each (created on first need, named
// "tab-" + index). A switch slides the new page in over the full width while
// the old one moves a quarter of the width away; a session change drops every
// kept page and builds only the current one again.
class RootTabShell : public QWidget {
    Q_OBJECT
public:
    explicit RootTabShell(NavController& navController, QWidget* parent = nullptr);
    ~RootTabShell() override;

    // The page a tab index is built with (an empty box outside 1..4).
    static QWidget* rootTabPageFor(int index);
    void ensurePage(int index);

    QWidget* page(int index) const { return pages_.value(index); }
    QList<int> keptTabs() const { return pages_.keys(); }
    int displayedTab() const { return displayedTab_; }
    std::optional<int> leavingTab() const { return leavingTab_; }
    ShellAnimationController* switchController() const { return switchController_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onNavChanged();
    void onSessionChanged();
    void onSwitchFinished();
    void layoutPages();

    NavController& nav_;
    QMap<int, QPointer<QWidget>> pages_;
    int displayedTab_;
    std::optional<int> leavingTab_;
    ShellAnimationController* switchController_;
};

}  // namespace shell
