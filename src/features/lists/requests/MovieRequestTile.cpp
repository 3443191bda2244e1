/*
 * Draws one movie request as a card: a coloured icon square, the title with a short part of the
 * text, a round status badge, and a button below. The constructor turns the request's status into
 * an icon, a colour and a label once, and the square and the badge share that colour. The two
 * small widgets paint themselves from values fixed at construction, so a changed status needs a
 * new tile. Opening the request is left to the callback.
 */
#include "features/lists/requests/MovieRequestTile.h"

#include "ui/components/AccountViews.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace lists {

namespace {
// The 50 x 50 status circle: the colour at 20 % inside, outlined in it, the
// label in it. The label is laid out inside the square the circle holds,
// breaking where a line would leave it (after "/" too), so no letter lies
// outside the circle.
class StatusBadge : public QLabel {
public:
    StatusBadge(const QString& label, QColor colour, QWidget* parent)
        : QLabel(label, parent), colour_(std::move(colour)) {
        // Plain text keeps a label with characters such as "<" from being read as markup.
        setTextFormat(Qt::PlainText);
        setFixedSize(50, 50);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFont(uiFont(8, 700));
        QPalette p = palette();
        p.setColor(QPalette::WindowText, colour_);
        setPalette(p);
    }

    // The square inside the circle, where the label's letters lie.
    QRectF textBox() const {
        // The circle is 48 across, as it is inset by 1 on each side. A square inside it has the
        // side 48 / 1.414, about 33.9, so it starts at (50 - 33.9) / 2, about 8, from the left and
        // from the top.
        const double side = (width() - 2) / std::sqrt(2.0);
        return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour_;
        fill.setAlphaF(0.2);
        p.setBrush(fill);
        p.setPen(QPen(colour_, 1.2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));

        const QRectF box = textBox();
        // A break may follow "/" (an invisible break opportunity, no letter added).
        QString shown = text();
        shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
        QTextLayout layout(shown, font());
        QTextOption option(Qt::AlignHCenter);
        option.setTextDirection(layoutDirection());
        // Prefers breaks between words but allows one inside a word, so a single word wider than
        // the square still stays within it.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double step = QFontMetricsF(font()).height();
        QList<QTextLine> lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the next createLine(), because it decides where this
            // line ends and so where the next one starts.
            line.setLineWidth(box.width());
            lines.append(line);
        }
        layout.endLayout();
        // The start can be worked out only now that the number of lines is known. With two lines
        // of height 12, y is 25 - 12 = 13, and the lines fill 13 to 37, evenly around the middle
        // at 25.
        double y = box.center().y() - step * lines.size() / 2;
        // The list holds handles into the layout, so moving a line here moves it in the layout
        // that is drawn below.
        for (QTextLine& line : lines) {
            line.setPosition(QPointF(box.left(), y));
            y += step;
        }
        p.setPen(colour_);
        layout.draw(&p, QPointF());
    }

private:
    QColor colour_;
};

class StatusSquare : public QWidget {
public:
    StatusSquare(QString icon, QColor colour, QWidget* parent)
        : QWidget(parent), icon_(std::move(icon)), colour_(std::move(colour)) {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawRoundedRect(rect(), 8, 8);
        // An icon of 18 at offset 6 leaves 6 on each side of the 30 pixel square.
        drawTintedSvg(p, QRectF(6, 6, 18, 18), icon_, theme::color(theme::kOnSurface));
    }

private:
    QString icon_;
    QColor colour_;
};
}  // namespace

MovieRequestTile::MovieRequestTile(const MovieRequest& request, std::function<void()> onOpen, QWidget* parent)
    : RoundedPanel(theme::color(theme::kSurfaceContainer), theme::color(theme::kOnSurface, 26), 20, parent) {
    setObjectName(QStringLiteral("movie-request-tile"));
    const MovieRequestStatusLook look = movieRequestStatusLook(request.status);
    // fromRgba keeps the alpha part of the value, which the plain QColor constructor for such a
    // number would ignore.
    colour_ = QColor::fromRgba(look.colour);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(15, 15, 15, 15);
    col->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new StatusSquare(look.icon, colour_, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = wrappedLabel(request.title, 16, 700, theme::color(theme::kOnSurface), this);
    title_->setObjectName(QStringLiteral("request-title"));
    texts->addWidget(title_);
    auto* description =
        new ParagraphView(request.description, uiFont(12, 400), theme::color(theme::kNeutral), 1.5, this);
    // The tile holds at most two lines of the text, which keeps tiles in the list similar in
    // height.
    description->setMaxLines(2);
    description->setJustified(false);
    texts->addWidget(description);
    // The texts take the width that the square and the badge leave over.
    row->addLayout(texts, 1);
    status_ = new StatusBadge(look.label, colour_, this);
    status_->setObjectName(QStringLiteral("request-status"));
    row->addWidget(status_, 0, Qt::AlignVCenter);
    col->addLayout(row);
    open_ = new AccountButton(QStringLiteral("مشاهده درخواست"), AccountButton::Look::outlined, this);
    open_->setObjectName(QStringLiteral("request-open"));
    open_->setFixedHeight(40);
    col->addWidget(open_);
    connect(open_, &QPushButton::clicked, this, [onOpen = std::move(onOpen)] {
        // An empty callback is allowed: the button then does nothing.
        if (onOpen) onOpen();
    });
}

}  // namespace lists
