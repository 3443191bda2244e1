#pragma once

#include <functional>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace shell {

// Covers the page area with a blurred, black-tinted snapshot of what lies
// below it; a tap anywhere runs `onTap`.
class BlurBarrier : public QWidget {
    Q_OBJECT
public:
    BlurBarrier(qreal sigma, qreal opacity, QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    // Grabs `below` (its area under this barrier) and blurs it; then shows.
    void showOver(QWidget* below);
    qreal sigma() const { return sigma_; }
    qreal tintOpacity() const { return opacity_; }
    const QPixmap& snapshot() const { return snapshot_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qreal sigma_;
    qreal opacity_;
    QPixmap snapshot_;
    std::function<void()> onTap_;
};

}  // namespace shell
