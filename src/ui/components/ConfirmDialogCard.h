#pragma once

#include <functional>
#include <QString>
#include <QWidget>

// The dark confirmation card of the shell's dialogs: an icon box, a title, a
// question and the buttons "خیر" and "بله".
class ConfirmDialogCard : public QWidget {
    Q_OBJECT
public:
    ConfirmDialogCard(const QString& title, const QString& text, const QString& iconAsset, std::function<void()> onNo,
                      std::function<void()> onYes, QWidget* parent = nullptr);
    // 85 % of the window's width, at most 420.
    void fitToWindow(int windowWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconAsset_;
};
