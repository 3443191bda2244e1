#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QWidget>

class QPainter;

namespace catalogue {

// Plain text wrapped to its width in at most `maxLines` lines, the last one
// cut with an ellipsis; its height follows the width. Lays out right to left
// when the text is Persian.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    ClampedText(QString text, QFont font, QColor colour, int maxLines, double lineHeight = 1.2,
                Qt::Alignment alignment = Qt::AlignLeading, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The lines as laid out for `width` (the last one elided when cut).
    QStringList linesFor(int width) const { return linesFor(width, maxLines_); }
    // The lines drawn: those of the current width that fit whole in the current height, the
    // last one elided when the text goes on.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width, int maxLines) const;
    QStringList layOut(int width, int maxLines) const;
    double lineStep() const;
    void drawJustifiedLine(QPainter& p, const QString& line, const QRectF& rect, Qt::LayoutDirection dir) const;
    QString text_;
    QFont font_;
    QColor colour_;
    int maxLines_;
    double lineHeight_;
    Qt::Alignment alignment_;
    // Layouts ask the same widths again and again while a page is built: each
    // (width, lines) is laid out once per text.
    mutable QHash<quint64, QStringList> lines_;
    mutable int textWidth_ = -1;
};

}  // namespace catalogue
