#pragma once

#include <functional>
#include <QLabel>
#include <QWidget>

namespace player {

// A key-cap chip: at least 74 wide, the caption centred, left to right, in Arial.
class KeyCapLabel : public QLabel {
    Q_OBJECT
public:
    explicit KeyCapLabel(const QString& text, QWidget* parent = nullptr);
};

// The help listing of the player's shortcuts over the whole page; a tap
// anywhere (or its close button) calls onClose.
class ShortcutHelpOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 720;
    static constexpr int kMaxHeight = 460;
    static constexpr int kEntryWidth = 300;

    explicit ShortcutHelpOverlay(std::function<void()> onClose, QWidget* parent = nullptr);
    QWidget* box() const { return box_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    std::function<void()> onClose_;
    QWidget* box_;
};

}  // namespace player
