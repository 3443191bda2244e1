/*
 * Lays out a single ticket as a rounded panel, from title and date down to the status chip.
 * Everything is read from the ticket in the constructor and nothing is updated later, so the card
 * and the ticket list delete their tiles and make new ones when the data changes.
 */
#include "features/lists/support/TicketTile.h"

#include "ui/components/AccountViews.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lists {

namespace {
const QColor kReplyGreen = theme::color(theme::kSuccessBright);
}

TicketTile::TicketTile(const SupportTicket& ticket, QWidget* parent)
    : RoundedPanel(theme::color(theme::kSurfaceRaised), theme::color(theme::kOnSurface, 26), 16, parent) {
    setObjectName(QStringLiteral("ticket-tile"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(15, 15, 15, 15);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    const QColor red = theme::color(theme::kAccent);
    title_ = plainLabel(ticket.title, 15, 700, red, this);
    title_->setObjectName(QStringLiteral("ticket-title"));
    title_->setWordWrap(true);
    // Qt mirrors a plain AlignRight in a right-to-left layout, which would put the title at the
    // left; AlignAbsolute keeps it at the real right edge.
    title_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    date_ = plainLabel(ticket.date, 12, 700, red, this);
    date_->setObjectName(QStringLiteral("ticket-date"));
    // The stretch gives the title all the width the date leaves, and long titles wrap inside it.
    top->addWidget(title_, 1);  // first: at the right
    top->addWidget(date_, 0, Qt::AlignVCenter);
    col->addLayout(top);
    col->addSpacing(12);

    description_ =
        new ParagraphView(ticket.description, uiFont(13, 400), theme::color(theme::kOnSurfaceMuted), 1.6, this);
    description_->setObjectName(QStringLiteral("ticket-description"));
    description_->setMaxLines(4);
    col->addWidget(description_);

    // The reply is optional and may also be present but empty. In both cases the box and its
    // spacing are left out and reply_ stays nullptr, so users of replyLabel() must test it.
    if (ticket.adminReply && !ticket.adminReply->isEmpty()) {
        col->addSpacing(10);
        auto* box = new RoundedPanel(theme::color(theme::kOnSurface, 13), Qt::transparent, 10, this);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(12, 10, 12, 10);
        reply_ = wrappedLabel(QStringLiteral("پاسخ مدیر:\n") + *ticket.adminReply, 13, 500, kReplyGreen, box);
        reply_->setObjectName(QStringLiteral("ticket-reply"));
        bl->addWidget(reply_);
        col->addWidget(box);
    }
    col->addSpacing(15);

    // Label and fill colour both come from the one status lookup, so the chip's text and colour
    // cannot disagree.
    const TicketStatusLook look = ticketStatusLook(ticket.status);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);  // right to left: the chip goes to the left end
    chip_ = new ChipLabel(look.label, QColor::fromRgba(look.fill), theme::color(theme::kOnSurface), 12, this);
    chip_->setObjectName(QStringLiteral("ticket-status"));
    bottom->addWidget(chip_);
    col->addLayout(bottom);
}

}  // namespace lists
