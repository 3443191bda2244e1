#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lists {

// Views shared by the support, request, help and assistant screens.

// A rounded card: a fill and a 1 px border (transparent: none).
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(QColor fill, QColor border, double radius, QWidget* parent = nullptr);
    void setColours(const QColor& fill, const QColor& border);
    QColor fill() const { return fill_; }
    QColor border() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    double radius_;
};

// A short plain-text label on a rounded fill (status chips).
class ChipLabel : public QLabel {
    Q_OBJECT
public:
    ChipLabel(const QString& text, QColor fill, QColor textColour, double px, QWidget* parent = nullptr);
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

// A plain-text label that wraps, aligned to the right (the start of Persian text).
QLabel* wrappedLabel(const QString& text, double px, int weight, const QColor& colour, QWidget* parent);

// The dark input fields of the forms: no border line, curved corners, the hint white at 30 %.
QLineEdit* darkLineField(const QString& hint, QWidget* parent);
QPlainTextEdit* darkTextArea(const QString& hint, QWidget* parent);

// Pushes `page` over the navigator that holds `from` with the fade transition and
// its default duration; without a navigator the page is dropped.
void pushListsPage(QWidget* from, QWidget* page);
// Pops the page on top of the navigator that holds `from`; false when it cannot.
bool popListsPage(QWidget* from);

// The plain app bar of a page of its own: its back arrow only, which pops the page.
class BackArrowBar : public QWidget {
    Q_OBJECT
public:
    explicit BackArrowBar(QWidget* parent = nullptr);
    QPushButton* backButton() const { return back_; }

private:
    QPushButton* back_;
};

}  // namespace lists
