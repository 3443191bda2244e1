#pragma once

#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

// The flat buttons of the list pages: a rounded fill (or none), an optional
// faint border, an optional tinted SVG icon before a plain-text label. With no
// label it is a square icon button.
class ListButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        QColor foreground = theme::color(theme::kOnSurface);
        double radius = 12;
        double fontPx = 13;
        int weight = 700;
        int iconSize = 20;
        bool circle = false;
    };
    ListButton(const QString& text, const QString& icon, Look look, QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return look_; }
    const QString& icon() const { return icon_; }
    // A small spinner in place of the icon and label.
    void setBusy(bool busy);
    bool busy() const { return busy_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    Look look_;
    bool busy_ = false;
    int spinPhase_ = 0;
    int spinTimer_ = 0;
    void timerEvent(QTimerEvent* event) override;
};
