#pragma once

#include <functional>
#include <QString>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QScrollArea;

// A painted menu row that answers a left-button release inside it. Its object name is its
// label, so views and tests can find rows by their text.
class TappableItem : public QWidget {
public:
    TappableItem(QString label, std::function<void()> onTap, QWidget* parent);
    const QString& label() const { return label_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

    QString label_;

private:
    std::function<void()> onTap_;
};

// A menu panel's red title at the start (right) edge, `pixelSize` high bold text.
QLabel* makeMenuTitle(const QString& text, int pixelSize, QWidget* parent);

// The frameless, see-through scroll area of the menu panels, with a thin vertical bar and no
// horizontal scrolling; the caller sets its content widget.
QScrollArea* makeMenuScrollArea(QWidget* parent);
