#pragma once

#include <optional>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QVariantAnimation;
class QWidget;

struct SnackOptions {
    std::optional<QColor> backgroundColor;  // none: the theme's default
    std::optional<QColor> textColor;
    bool floating = false;  // inset with margins and rounded, instead of edge to edge
    std::optional<int> durationMs;  // 4 s unless given
};

// Shows snackbars at the bottom of one top-level window, one at a time in order.
class SnackbarHost : public QObject {
    Q_OBJECT
public:
    // The host of `widget`'s window, created on first use.
    static SnackbarHost* of(QWidget* widget);

    void show(const QString& text, const SnackOptions& options = {});
    // The snackbar shown now (nullptr when none) and its text.
    QWidget* currentSnack() const;
    QString currentText() const;
    int pendingCount() const { return queue_.size(); }
    // Removes the current snackbar at once and shows the next one.
    void hideCurrent();
    // A bar floating at the bottom of its window (the phone layout's navigation): while it shows, the
    // window's snackbars rest above it rather than over it, where they would take its clicks.
    static void keepClearOf(QWidget* bar);
    // A page change: the snackbars shown or waiting for the page left go.
    // Does nothing in a window that never showed one.
    static void dismissAllIn(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackbarHost(QWidget* window);
    struct Pending {
        QString text;
        SnackOptions options;
    };
    void showNext();
    void place();
    void startExit();

    QPointer<QWidget> window_;
    QList<Pending> queue_;
    QPointer<QWidget> current_;
    QPointer<QLabel> currentLabel_;
    SnackOptions currentOptions_;
    QPointer<QVariantAnimation> animation_;
    double shown_ = 0;
    bool exiting_ = false;
};

// Shows `message` for 4 seconds through the snackbar host of the window that
// holds `context`; does nothing when the context is gone or not in a window.
void showSnack(QWidget* context, const QString& message, const SnackOptions& options = {});
