#pragma once

#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>

// The dark confirmation card of the shell's dialogs: an icon box, a title, a
// question and the buttons "خیر" and "بله".
class ConfirmDialogCard : public QWidget {
    Q_OBJECT
public:
    ConfirmDialogCard(const QString& title, const QString& text, const QString& iconAsset, std::function<void()> onNo,
                      std::function<void()> onYes, QWidget* parent = nullptr);
    // The card 85 % of the window's width, at most 420, with its shadow's room around it.
    void fitToWindow(int windowWidth);

    static constexpr int kShadowRoom = 20;  // around the card, for its shadow

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString iconAsset_;
    QPointer<QWidget> watchedWindow_;
};
