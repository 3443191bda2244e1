#pragma once

#include <QLabel>
#include <QString>

class QColor;

// One line of plain text that never spills out of its box: when the whole text
// does not fit the width the label has now, it ends in an ellipsis (or loses
// its middle, for paths), elided again on every resize, and the label is never
// less high than the font's full line, so the dots under Persian letters are
// not cut off. It asks its layout for the whole text's width but can be
// squeezed to nothing.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The whole text; QLabel::text() is what is shown.
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    void setElideMode(Qt::TextElideMode mode);
    bool isElided() const { return text() != full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString full_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
};

// An ElidedLabel in the interface font, as plainLabel makes a label.
ElidedLabel* elidedLabel(const QString& text, double px, int weight, const QColor& colour, QWidget* parent = nullptr);
