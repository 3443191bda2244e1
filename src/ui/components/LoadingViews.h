#pragma once

#include "ui/foundation/Theme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// An indeterminate circular progress indicator centred in all the space it is given.
class PageLoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PageLoadingIndicator(QColor colour = theme::color(theme::kAccent), QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor colour_;
    QVariantAnimation* spin_;
    double phase_ = 0;
};

// The same indicator in a full-width box as high as the window less twice
// `reservedHeight`, never less than 200; it follows the window's height.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 200;
    static int heightFor(int windowHeight, double reservedHeight);

    explicit LoadingView(double reservedHeight, QWidget* parent = nullptr);
    PageLoadingIndicator* indicator() const { return indicator_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateHeight();
    double reserved_;
    PageLoadingIndicator* indicator_;
    QPointer<QWidget> watchedWindow_;
};
