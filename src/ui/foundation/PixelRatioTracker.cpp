#include "ui/foundation/PixelRatioTracker.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWindow>

PixelRatioTracker::PixelRatioTracker(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    if (child) {
        child->setParent(this);
        child->show();
    }
    ratio_ = devicePixelRatioF();
}

bool PixelRatioTracker::updateRatio(double ratio) {
    if (ratio == ratio_) return false;
    ratio_ = ratio;
    ++relayouts_;
    if (child_) {
        child_->setGeometry(rect());
        if (QLayout* l = child_->layout()) l->invalidate();
        child_->updateGeometry();
        child_->update();
    }
    updateGeometry();
    return true;
}

void PixelRatioTracker::watchWindow() {
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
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

void PixelRatioTracker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (child_) child_->setGeometry(rect());
}

QSize PixelRatioTracker::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }

QSize PixelRatioTracker::minimumSizeHint() const { return child_ ? child_->minimumSizeHint() : QSize(); }
