#include "features/catalogue/home/ClampedText.h"

#include "core/TextUtils.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace catalogue {

ClampedText::ClampedText(QString text, QFont font, QColor colour, int maxLines, double lineHeight,
                         Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), colour_(std::move(colour)),
      maxLines_(std::max(1, maxLines)), lineHeight_(lineHeight), alignment_(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClampedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    lines_.clear();
    textWidth_ = -1;
    updateGeometry();
    update();
}

double ClampedText::lineStep() const { return theme::lineStepPx(font_, lineHeight_); }

QStringList ClampedText::shownLines() const {
    // A box squeezed below its lines keeps whole lines: a line cut through its middle reads as noise.
    const int fit = std::max(1, int((height() + 0.5) / lineStep()));
    return linesFor(width(), std::min(maxLines_, fit));
}

QStringList ClampedText::linesFor(int width, int maxLines) const {
    if (text_.isEmpty() || width <= 0) return {};
    const quint64 key = (quint64(quint32(width)) << 32) | quint32(maxLines);
    const auto cached = lines_.constFind(key);
    if (cached != lines_.constEnd()) return *cached;
    if (lines_.size() >= 16) lines_.clear();
    const QStringList lines = layOut(width, maxLines);
    lines_.insert(key, lines);
    return lines;
}

QStringList ClampedText::layOut(int width, int maxLines) const {
    QStringList lines;
    // No line holds more letters than twice its pixels: a long text is laid out
    // only as far as its lines can reach, and the cut part still ends in the ellipsis.
    const qsizetype reach = qsizetype(maxLines) * (qsizetype(width) + 1) * 2 + 16;
    QString flat = text_.left(reach);
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font_);
    QTextOption option;
    option.setTextDirection(textDirectionFor(flat));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, elided.
            const QString rest = flat.mid(line.textStart());
            lines.append(QFontMetricsF(font_).elidedText(rest.trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ClampedText::heightForWidth(int width) const {
    const qsizetype n = std::max<qsizetype>(1, linesFor(width).size());
    return int(std::ceil(n * lineStep()));
}

QSize ClampedText::sizeHint() const {
    const int w = width() > 0 ? width() : 300;
    if (textWidth_ < 0) textWidth_ = int(QFontMetricsF(font_).horizontalAdvance(text_)) + 2;
    return {textWidth_, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 300)}; }

void ClampedText::drawJustifiedLine(QPainter& p, const QString& line, const QRectF& rect,
                                    Qt::LayoutDirection dir) const {
    // The spare width goes into the spaces between words only: spreading the
    // letters would tear apart the joined letters of Persian words.
    const QFontMetricsF fm(font_);
    const double spare = rect.width() - fm.horizontalAdvance(line);
    const qsizetype gaps = line.count(QLatin1Char(' '));
    QFont spread = font_;
    if (gaps > 0 && spare > 0) spread.setWordSpacing(spare / double(gaps));
    p.save();
    p.setFont(spread);
    p.drawText(rect,
               int((dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter) |
                   Qt::TextSingleLine,
               line);
    p.restore();
}

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(colour_);
    const Qt::LayoutDirection dir = textDirectionFor(text_);
    p.setLayoutDirection(dir);
    const double step = lineStep();
    const QStringList lines = shownLines();
    double y = 0;
    const bool justify = (alignment_ & Qt::AlignHorizontal_Mask) == Qt::AlignJustify;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const QRectF r(0, y, width(), step);
        // A justified paragraph spreads every line but its last over the width.
        if (justify && i + 1 < lines.size() && line.contains(QLatin1Char(' '))) {
            drawJustifiedLine(p, line, r, dir);
            y += step;
            continue;
        }
        // A Latin title reads left to right but starts at the row's side, as a Persian one does.
        const Qt::Alignment rowStart = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        Qt::Alignment h = alignment_ & Qt::AlignHorizontal_Mask;
        if (h == Qt::AlignLeading || h == 0 || h == Qt::AlignJustify) h = rowStart;
        // Absolute: under a right-to-left painter AlignRight would otherwise mean the left side.
        p.drawText(r, int(h | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += step;
    }
}

}  // namespace catalogue
