/*
 * Paints wrapped text with its own line spacing and tells the layout system how much height it
 * needs at a given width. Measuring and painting both run through layoutHeight, so the reported
 * height and the drawn lines agree. The height depends on text and width, so a change of either
 * leads to updateGeometry.
 */
#include "account/common/ParagraphView.h"

#include "core/TextUtils.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

ParagraphView::ParagraphView(const QString& text, const QFont& font, const QColor& colour, double lineHeight,
                             QWidget* parent)
    : QWidget(parent), text_(text), font_(font), colour_(colour), lineHeight_(lineHeight) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ParagraphView::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

void ParagraphView::setJustified(bool justified) {
    justified_ = justified;
    // Justifying stretches the lines without moving their breaks, so the height stays and a
    // repaint is enough.
    update();
}

// Lays the text out line by line at `width`; paints when a painter is given.
double ParagraphView::layoutHeight(int width, QPainter* painter) const {
    if (width <= 0) return 0;
    const QFontMetricsF fm(font_);
    const double step = fm.height() * lineHeight_;
    double y = 0;
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        QTextLayout layout(para, font_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Each paragraph picks its own direction, so one text can mix right-aligned and
        // left-aligned paragraphs.
        option.setTextDirection(textDirectionFor(para));
        option.setAlignment((justified_ ? Qt::AlignJustify : Qt::AlignAbsolute) |
                            (textDirectionFor(para) == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Half the extra spacing goes above the line: with a font height of 20 and a factor of
            // 1.5 the step is 30, and the lines start at 5, 35 and 65.
            line.setPosition(QPointF(0, y + (step - fm.height()) / 2));
            y += step;
            lines.append(line);
        }
        layout.endLayout();
        if (lines.isEmpty()) y += step;
        if (painter) layout.draw(painter, QPointF(0, 0));
    }
    return y;
}

int ParagraphView::heightForWidth(int width) const { return int(std::ceil(layoutHeight(width, nullptr))); }

QSize ParagraphView::sizeHint() const { return {240, heightForWidth(width() > 0 ? width() : 240)}; }

void ParagraphView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (height() != heightForWidth(width())) updateGeometry();
}

void ParagraphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(colour_);
    p.setFont(font_);
    layoutHeight(width(), &p);
}
