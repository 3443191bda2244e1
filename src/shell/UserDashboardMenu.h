#pragma once

#include <functional>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;
class ShellAnimationController;

namespace shell {

// The user dashboard panel of the main shell: three quarters of the window
// wide, sliding in from the right edge with the shell's animation. A tap on an
// entry marks it (except "خروج") and hands its label to `onSelect`; the
// "تنظیمات" header only opens or closes its three sub-entries.
class UserDashboardMenu : public QWidget {
    Q_OBJECT
public:
    UserDashboardMenu(ShellAnimationController* slideAnimation, std::function<void(const QString&)> onSelect,
                      const QString& selected, QWidget* parent = nullptr);

    // The labels in order, the group header "تنظیمات" included.
    static const QStringList& entryLabels();
    // The icon of an entry (the sub-entries of the group have none).
    static QString iconFor(const QString& label);
    // The panel's share of the window's width.
    static constexpr double kWidthShare = 0.75;
    static constexpr int kGroupAnimationMs = 300;

    // The shell's input: the current page's title. A changed input is marked.
    void setSelected(const QString& label);
    QString selected() const { return selected_; }
    QWidget* entry(const QString& label) const;
    void select(const QString& label);
    bool settingsExpanded() const { return settingsExpanded_; }
    void toggleSettings();
    // Lays the panel at the right of `area` at the slide's current offset.
    void place(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void repaintEntries();
    void mark(const QString& label);

    QPointer<ShellAnimationController> slide_;
    std::function<void(const QString&)> onSelect_;
    QString selected_;
    QString input_;  // what the shell passed last
    bool settingsExpanded_ = false;
    QWidget* group_ = nullptr;  // the three sub-entries, clipped by its animated height
    QVariantAnimation* groupHeight_ = nullptr;
};

}  // namespace shell
