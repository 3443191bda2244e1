#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A paragraph of plain text that wraps to its width, with a line-height
// factor (a multiple of the font size) and justified lines (widened by their
// spaces only, so Persian letters never spread); its height follows its width.
class ParagraphView : public QWidget {
    Q_OBJECT
public:
    ParagraphView(const QString& text, const QFont& font, const QColor& colour, double lineHeight = 1.5,
                  QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setJustified(bool justified);
    // Qt::AlignJustify: justified lines; Qt::AlignHCenter: centred lines; else lines at the text's start side.
    void setAlignment(Qt::Alignment alignment);
    // At most `lines` lines (0: no limit); the last shown line ends in an ellipsis
    // when text is cut.
    void setMaxLines(int lines);
    // Whether the text at the current width needs more lines than it may show.
    bool isCut() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {20, heightForWidth(width() > 0 ? width() : 200)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double layoutHeight(int width, class QPainter* painter, bool* cut = nullptr) const;
    void drawJustifiedLine(class QPainter* painter, const QString& text, const class QTextLine& line, int width,
                           bool rtl) const;
    QString text_;
    QFont font_;
    QColor colour_;
    double lineHeight_;
    bool justified_ = true;
    bool centred_ = false;
    int maxLines_ = 0;
};
