#pragma once

#include <functional>
#include <QWidget>

class QMouseEvent;

// A box that reports a left-button press released inside it as a tap. The handler runs on a
// copy of the callback, so it may delete the box.
class TapBox : public QWidget {
public:
    TapBox(std::function<void()> onTap, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool pressed_ = false;
};
