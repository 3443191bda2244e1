#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class ShellAnimationController;

// The user dashboard panel of the main shell, sliding in from the right edge
// with the shell's animation. A tap on an entry marks it (except "خروج") and
// hands its label to `onSelect`.
class UserDashboardMenu : public QWidget {
    Q_OBJECT
public:
    UserDashboardMenu(ShellAnimationController* slideAnimation, std::function<void(const QString&)> onSelect,
                      const QString& selected, QWidget* parent = nullptr);

    // The labels in order, the group header "تنظیمات" included.
    static const QStringList& entryLabels();
    static constexpr int kWidth = 300;

    // The label marked at first and whenever the current page changes.
    void setSelected(const QString& label);
    QString selected() const { return selected_; }
    QWidget* entry(const QString& label) const;
    void select(const QString& label);
    // Lays the panel at the right of `area` at the slide's current offset.
    void place(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ShellAnimationController> slide_;
    std::function<void(const QString&)> onSelect_;
    QString selected_;
};
