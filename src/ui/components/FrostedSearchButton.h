#pragma once

#include <functional>
#include <QAbstractButton>

// The top bar's 50 x 50 search square: radius 15, half-transparent dark grey
// with a faint light border, the white search icon (26) in its centre.
class FrostedSearchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FrostedSearchButton(std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {50, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
