#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QTimer;
class QVariantAnimation;

// The accent-red indeterminate circular spinner of the splash. During its
// intro it fades from 50 % to full opacity and grows from 80 % to full size.
class SplashSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SplashSpinner(int introMs = 1200, QWidget* parent = nullptr);
    ~SplashSpinner() override;

    QSize sizeHint() const override { return {40, 40}; }
    double introProgress() const { return introT_; }
    QVariantAnimation* introAnimation() const { return intro_; }
    double opacityNow() const { return 0.5 + 0.5 * introT_; }
    double scaleNow() const { return 0.8 + 0.2 * introT_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* intro_;
    QVariantAnimation* spin_;
    double introT_ = 0.0;
    double spinT_ = 0.0;
};

// The splash title: white, bold, 48 px, over a soft dark shadow. Painted here
// (no graphics effect) because the page fades its content with one.
class SplashTitle : public QWidget {
    Q_OBJECT
public:
    explicit SplashTitle(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont titleFont() const;
    QString text_;
    QImage shadow_;
};

// The splash's floating error snackbar: red, above the page's bottom edge,
// shown for a fixed time.
class SplashErrorSnackbar : public QWidget {
    Q_OBJECT
public:
    explicit SplashErrorSnackbar(int durationMs = 4000, QWidget* parent = nullptr);

    void showMessage(const QString& text);
    QString text() const;
    bool isShowing() const { return isVisible(); }
    QTimer* hideTimer() const { return timer_; }
    // Places itself along the bottom of its parent.
    void reposition();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    QTimer* timer_;
};
