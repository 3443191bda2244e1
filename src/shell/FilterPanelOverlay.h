#pragma once

#include "ui/navigation/ShellSurfaces.h"

#include <functional>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class ShellAnimationController;

namespace shell {

// The box that holds the advanced filter panel while it is open; the panel is
// built anew on every opening, fades in over 300 ms and vanishes at once.
class FilterPanelOverlay : public QWidget {
    Q_OBJECT
public:
    explicit FilterPanelOverlay(QWidget* parent = nullptr);

    void setOnClose(std::function<void()> f) { onClose_ = std::move(f); }
    // The filter as ordered query pairs, in the panel's key order.
    void setOnApply(std::function<void(const FilterQueryPairs&)> f) { onApply_ = std::move(f); }
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    QWidget* panel() const { return panel_; }
    // 20 from the left and right, 120 from the top and bottomInset + 150 from the bottom of `area`.
    void place(const QRect& area, int bottomInset);

private:
    QWidget* buildPanel();

    bool open_ = false;
    QPointer<QWidget> panel_;
    QGraphicsOpacityEffect* effect_;
    ShellAnimationController* fade_;
    std::function<void()> onClose_;
    std::function<void(const FilterQueryPairs&)> onApply_;
};

}  // namespace shell
