#pragma once

#include "ui/foundation/Theme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// An indeterminate circular progress indicator centred in all the space it is
// given: 36 px across where there is room, smaller inside a small box (a busy
// button), so that the whole ring always shows.
class PageLoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PageLoadingIndicator(QColor colour = theme::color(theme::kAccent), QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {48, 48}; }
    // The circle the ring is drawn on, inside the widget, stroke included.
    QRectF ringRect() const;
    double strokeWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor colour_;
    QVariantAnimation* spin_;
    double phase_ = 0;
};

// A small ring centred on a busy button (the button hides its text meanwhile);
// it stays centred when the button is resized and lets clicks through.
class ButtonBusyRing : public PageLoadingIndicator {
    Q_OBJECT
public:
    static constexpr int kSide = 20;
    ButtonBusyRing(QWidget* button, QColor colour, int side = kSide);
    void setBusy(bool busy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();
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
