#pragma once

#include "ui/components/ButtonStyle.h"

#include <QAbstractButton>
#include <QString>

class ButtonBusyRing;

// A button drawn from a ButtonStyle: its box, then its icon and label. Tab reaches it
// and Enter or Space clicks it; a click leaves the focus where it was. While busy it
// shows the busy ring in place of its icon and label and is disabled, so that nothing
// clicks it (its look's disabled colours, where it has any, show meanwhile).
class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    StyledButton(const QString& text, ButtonStyle style, QWidget* parent = nullptr);

    void setButtonStyle(const ButtonStyle& style);
    const ButtonStyle& buttonStyle() const { return style_; }
    const QString& icon() const { return style_.icon; }
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    bool busy() const { return busy_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBox(QPainter& p) const;
    void paintContent(QPainter& p) const;
    bool hovered() const;

    ButtonStyle style_;
    bool busy_ = false;
    bool enabledBeforeBusy_ = true;
    ButtonBusyRing* ring_ = nullptr;
};
