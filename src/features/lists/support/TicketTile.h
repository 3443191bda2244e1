#pragma once

#include "core/SupportTicket.h"
#include "features/lists/common/ListsViews.h"

class ParagraphView;
class QLabel;

namespace lists {

// One ticket, as the support card and the list of all tickets show it: the
// subject and date, the message (at most four lines), the administrator's
// reply when there is one, and the status chip.
class TicketTile : public RoundedPanel {
    Q_OBJECT
public:
    explicit TicketTile(const SupportTicket& ticket, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* dateLabel() const { return date_; }
    ParagraphView* descriptionView() const { return description_; }
    // nullptr when the ticket has no (or an empty) reply.
    QLabel* replyLabel() const { return reply_; }
    ChipLabel* statusChip() const { return chip_; }

private:
    QLabel* title_;
    QLabel* date_;
    ParagraphView* description_;
    QLabel* reply_ = nullptr;
    ChipLabel* chip_;
};

}  // namespace lists
