/*
 * Joins a press and its release into one tap, with pressed_ carrying the first to the second.
 */
#include "ui/components/TapBox.h"

#include <QMouseEvent>

TapBox::TapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

void TapBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TapBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    // Reset before the callback runs, since the box may be gone afterwards.
    pressed_ = false;
    if (tap && onTap_) {
        auto onTap = onTap_;  // the box may be deleted by the handler
        onTap();
    }
}
