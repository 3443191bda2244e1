/*
 * Shows one chat message as a wrapped paragraph on a painted bubble. The sender is read once in
 * the constructor and from then on decides the object name, the colours and which lower corner is
 * square. The width is fixed by fitTo from the text and the window width, so the owner has to call
 * it again when the window changes size. Placing the bubble at the left or right edge is not done
 * here.
 */
#include "features/lists/assistant/ChatBubble.h"

#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lists {

namespace {
// Serves both as the layout's side margin and in the width sums of fitTo; the two must agree or
// the paragraph would not fit its bubble.
constexpr int kPadH = 16;
constexpr int kPadV = 10;
constexpr double kRadius = 20;
}  // namespace

ChatBubble::ChatBubble(const ChatMessage& message, QWidget* parent)
    : QWidget(parent), user_(message.isUser()), text_(message.text) {
    setObjectName(user_ ? QStringLiteral("bubble-user") : QStringLiteral("bubble-ai"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    paragraph_ = new ParagraphView(text_, uiFont(14, 400), theme::color(theme::kOnSurface), 1.6, this);
    paragraph_->setJustified(false);
    l->addWidget(paragraph_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // A provisional width until the owner passes the real one; it allows up to 750 - 32 = 718 px
    // of text.
    fitTo(1000);
}

// Takes the widest line between explicit line breaks and limits it to the share of the window. For
// a 400 px window the text may be 300 - 32 = 268 px wide; a longest line of 90.3 px gives 91 + 2 =
// 93, and a bubble of 125.
void ChatBubble::fitTo(int windowWidth) {
    const int maxText = qMax(40, int(windowWidth * kMaxWidthShare) - 2 * kPadH);
    // Must be the font given to the paragraph, or the measured width would not match the drawn
    // text.
    const QFontMetricsF fm(uiFont(14, 400));
    double natural = 0;
    for (const QString& line : text_.split(QLatin1Char('\n'))) natural = qMax(natural, fm.horizontalAdvance(line));
    // The 2 spare pixels keep rounding from wrapping a line that just fits. Empty text still gets
    // 24 px.
    const int textWidth = qMin(maxText, qMax(24, int(std::ceil(natural)) + 2));
    paragraph_->setFixedWidth(textWidth);
    setFixedWidth(textWidth + 2 * kPadH);
    updateGeometry();
}

void ChatBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Every corner round but the lower one on the bubble's own side.
    QPainterPath path;
    // A radius of 0 makes the straight edges meet in the corner itself, so the curve for that
    // corner is skipped below.
    const double bl = user_ ? kRadius : 0, br = user_ ? 0 : kRadius;
    path.moveTo(r.left() + kRadius, r.top());
    path.lineTo(r.right() - kRadius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + kRadius);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
    path.lineTo(r.left(), r.top() + kRadius);
    path.quadTo(r.left(), r.top(), r.left() + kRadius, r.top());
    if (user_) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kAccent));
    } else {
        p.setPen(QPen(theme::color(theme::kOnSurface, 26), 1));
        p.setBrush(theme::color(theme::kSurfaceRaised));
    }
    p.drawPath(path);
}

}  // namespace lists
