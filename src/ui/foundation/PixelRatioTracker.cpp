/*
 * Wraps one child widget and makes it lay out again when the device pixel ratio differs from the
 * last one recorded. Being shown or reparented makes event() compare the ratio and call
 * watchWindow(), which hooks the native window so that a move to another screen is compared too.
 * Each of these paths ends in updateRatio(), which does nothing for an unchanged ratio.
 */
#include "ui/foundation/PixelRatioTracker.h"

#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

PixelRatioTracker::PixelRatioTracker(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    // In a layout, so that every later change of the child's size (a header
    // that grows once it is placed) reaches the page that holds the tracker.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (child) box->addWidget(child);
    ratio_ = devicePixelRatioF();
}

bool PixelRatioTracker::updateRatio(double ratio) {
    if (ratio == ratio_) return false;
    ratio_ = ratio;
    ++relayouts_;
    if (child_) {
        if (QLayout* l = child_->layout()) l->invalidate();
        child_->updateGeometry();
        child_->update();
    }
    // The child's size hint may have changed, so the tracker's own layout drops its cached one
    // before updateGeometry() passes the news to the parent's layout.
    layout()->invalidate();
    updateGeometry();
    return true;
}

void PixelRatioTracker::watchWindow() {
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    // The native handle may not exist until the window is shown, so event() tries again on each
    // Show; a handle already watched is not connected twice.
    if (!handle || handle == watchedWindow_) return;
    watchedWindow_ = handle;
    auto check = [this] { updateRatio(devicePixelRatioF()); };
    connect(handle, &QWindow::screenChanged, this, [this, check](QScreen* screen) {
        if (screen) {
            connect(screen, &QScreen::logicalDotsPerInchChanged, this, check, Qt::UniqueConnection);
            connect(screen, &QScreen::physicalDotsPerInchChanged, this, check, Qt::UniqueConnection);
        }
        check();
    });
    if (QScreen* screen = handle->screen()) {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, check);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, check);
    }
}

bool PixelRatioTracker::event(QEvent* event) {
    const bool r = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        watchWindow();
        updateRatio(devicePixelRatioF());
    }
    return r;
}
