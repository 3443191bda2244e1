/*
 * Breaks plain text into lines at a given width and either measures or paints them. Both jobs run
 * through layoutHeight: without a painter it only adds up line steps, with one it also draws, so
 * the height told to the parent layout and the painted lines come from the same line breaks. The
 * setters store state and ask for a repaint; those that can change the number of lines also call
 * updateGeometry, so that the parent asks for the height again.
 */
#include "ui/components/ParagraphView.h"

#include "core/TextUtils.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QPainter>
#include <QTextLayout>

ParagraphView::ParagraphView(const QString& text, const QFont& font, const QColor& colour, double lineHeight,
                             QWidget* parent)
    : QWidget(parent), text_(text), font_(font), colour_(colour), lineHeight_(lineHeight) {
    // Marks the height as depending on the width, in step with hasHeightForWidth() in the header.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void ParagraphView::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

// Justifying only moves words within lines that are already broken, so the height stays the same
// and a repaint is enough.
void ParagraphView::setJustified(bool justified) {
    justified_ = justified;
    update();
}

// Justify wins when both flags are given; with neither flag both members end up false and each
// paragraph sits at its start side.
void ParagraphView::setAlignment(Qt::Alignment alignment) {
    justified_ = alignment.testFlag(Qt::AlignJustify);
    centred_ = !justified_ && alignment.testFlag(Qt::AlignHCenter);
    update();
}

void ParagraphView::setMaxLines(int lines) {
    // A negative count becomes 0, which means no limit.
    maxLines_ = qMax(0, lines);
    updateGeometry();
    update();
}

// Runs a measuring pass just for its cut flag; a view without a width is judged at 240, the same
// fallback as sizeHint.
bool ParagraphView::isCut() const {
    bool cut = false;
    layoutHeight(width() > 0 ? width() : 240, nullptr, &cut);
    return cut;
}

// Lays the text out line by line at `width`; paints when a painter is given.
double ParagraphView::layoutHeight(int width, QPainter* painter, bool* cut) const {
    // Cleared before the early return, so the caller gets a defined answer even at width 0.
    if (cut) *cut = false;
    if (width <= 0) return 0;
    const QFontMetricsF fm(font_);
    const double step = theme::lineStepPx(font_, lineHeight_);
    double y = 0;
    int shown = 0;
    // Each newline starts a paragraph with its own layout and text direction. An empty text still
    // yields one empty paragraph, so the view stays one step high.
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString& para = paragraphs[p];
        // Paragraphs remain but the line allowance is used up, so the text is cut.
        if (maxLines_ > 0 && shown >= maxLines_) {
            if (cut) *cut = true;
            break;
        }
        QTextLayout layout(para, font_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(textDirectionFor(para));
        // Lines sit at the paragraph's start side; justified ones are widened below by
        // their spaces only (the layout's own justification spreads Persian letters apart).
        const bool rtl = textDirectionFor(para) == Qt::RightToLeft;
        const Qt::Alignment side = centred_ ? Qt::AlignHCenter : rtl ? Qt::AlignRight : Qt::AlignLeft;
        // AlignAbsolute keeps Qt from mirroring left and right in right-to-left text; the side has
        // already been chosen from the direction.
        option.setAlignment(Qt::AlignAbsolute | side);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        bool cutHere = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line beyond the limit is created only to learn that the paragraph goes on; it is
            // neither placed nor counted.
            if (maxLines_ > 0 && shown >= maxLines_) {
                cutHere = true;
                break;
            }
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y + (step - fm.height()) / 2));
            y += step;
            lines.append(line);
            ++shown;
        }
        layout.endLayout();
        if (lines.isEmpty()) {
            y += step;
            ++shown;
        }
        // The last allowed line of a text that goes on ends in an ellipsis.
        const bool moreFollows = maxLines_ > 0 && shown >= maxLines_ && p + 1 < paragraphs.size();
        // cutHere means this paragraph has lines left over; moreFollows means the limit is reached
        // and another paragraph comes after. With a limit of 2, the text "a\nb\nc" sets
        // moreFollows at "b".
        if (cut && (cutHere || moreFollows)) *cut = true;
        // Measuring needs only y, shown and the cut flag, all settled by now.
        if (!painter) continue;
        if ((cutHere || moreFollows) && !lines.isEmpty()) {
            for (int i = 0; i + 1 < lines.size(); ++i) lines[i].draw(painter, QPointF(0, 0));
            const QTextLine& last = lines.last();
            // Takes everything from the last line's start to the paragraph's end, so an overlong
            // rest is shortened by elidedText with its ellipsis.
            QString rest = para.mid(last.textStart());
            // Here the paragraph itself fitted, so elidedText might return it unchanged; the mark
            // is added by hand to show that more follows.
            if (moreFollows && !cutHere) rest += QStringLiteral("\u2026");
            const QString elided = fm.elidedText(rest, Qt::ElideRight, width);
            painter->save();
            // drawText orders mixed-direction text by the painter's direction, not by that of the
            // layout above.
            painter->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            painter->drawText(QRectF(0, last.y(), width, last.height()),
                              int(Qt::AlignVCenter) | int(side) | int(Qt::AlignAbsolute), elided);
            painter->restore();
        } else if (justified_) {
            for (int i = 0; i < lines.size(); ++i) {
                if (i + 1 == lines.size()) {
                    lines[i].draw(painter, QPointF(0, 0));  // a paragraph's last line is not stretched
                    continue;
                }
                // A wrapped line's text includes the space it broke at; trimming keeps that space
                // from taking a share of the spare width.
                drawJustifiedLine(painter, para.mid(lines[i].textStart(), lines[i].textLength()).trimmed(), lines[i],
                                  width, rtl);
            }
        } else {
            layout.draw(painter, QPointF(0, 0));
        }
    }
    return y;
}

// Draws one line across `width`, its spare width shared by its spaces alone.
void ParagraphView::drawJustifiedLine(QPainter* painter, const QString& text, const QTextLine& line, int width,
                                      bool rtl) const {
    const int spaces = int(text.count(QLatin1Char(' ')));
    const double spare = width - QFontMetricsF(font_).horizontalAdvance(text);
    // There is nothing to widen, or no room to fill, so the line is drawn as it was laid out.
    if (spaces == 0 || spare <= 0) {
        line.draw(painter, QPointF(0, 0));
        return;
    }
    QFont spread = font_;
    // Word spacing is added at the spaces only. At width 300, a text 270 wide with 5 spaces gets 6
    // more at each.
    spread.setWordSpacing(spare / spaces);
    painter->save();
    painter->setFont(spread);
    painter->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    painter->drawText(QRectF(0, line.y(), width, line.height()),
                      int(Qt::AlignVCenter) | int(rtl ? Qt::AlignRight : Qt::AlignLeft) | int(Qt::AlignAbsolute) |
                          int(Qt::TextSingleLine),
                      text);
    painter->restore();
}

// Rounded up, so a fractional step never costs the last line its bottom pixels.
int ParagraphView::heightForWidth(int width) const { return int(std::ceil(layoutHeight(width, nullptr))); }

QSize ParagraphView::sizeHint() const { return {240, heightForWidth(width() > 0 ? width() : 240)}; }

void ParagraphView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the line count; asking for a new layout only when the height no
    // longer matches avoids needless passes.
    if (height() != heightForWidth(width())) updateGeometry();
}

void ParagraphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(colour_);
    p.setFont(font_);
    layoutHeight(width(), &p);
}
