/*
 * Turns a press and release of the left button into one callback, as a base for widgets that paint
 * themselves.
 */
#pragma once

#include <functional>
#include <QMouseEvent>
#include <QWidget>

namespace catalogue {

// A widget that reports a left click released inside it.
class GenreTapTarget : public QWidget {
public:
    GenreTapTarget(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { pressed_ = e->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so the position is tested as well.
        const bool tap = pressed_ && rect().contains(e->position().toPoint());
        pressed_ = false;
        if (tap && onTap_) {
            // Runs a copy, as the callback may delete this widget; no member is used after the
            // call.
            auto f = onTap_;
            f();
        }
    }

private:
    std::function<void()> onTap_;
    bool pressed_ = false;
};

}  // namespace catalogue
