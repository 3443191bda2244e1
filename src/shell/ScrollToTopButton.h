#pragma once

#include <functional>
#include <QWidget>

class ShellAnimationController;

namespace shell {

// The red square with an upward chevron that scrolls the current page to its
// top. It scales between full size and nothing, so it cannot be tapped while hidden.
class ScrollToTopButton : public QWidget {
    Q_OBJECT
public:
    explicit ScrollToTopButton(QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    void setShown(bool visible);
    bool isShown() const { return shown_; }
    double scale() const;
    // Places it 20 from the left of `area` and bottomInset + 30 (desktop) or + 110 above its bottom.
    void place(const QRect& area, bool desktop, int bottomInset);

    static constexpr int kSize = 50;
    static constexpr int kGlowMargin = 16;  // room for the glow around the square
    // The glow around the button, which lets presses through.
    QWidget* glow() const { return glow_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool shown_ = false;
    ShellAnimationController* scale_;
    QWidget* glow_ = nullptr;
};

}  // namespace shell
