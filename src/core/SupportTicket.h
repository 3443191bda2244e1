#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QString>

// One support ticket of the user.
struct SupportTicket {
    QString title;
    QString date;  // shown as the server writes it
    QString description;
    qint64 status = 0;  // 1 answered, 2 closed, anything else under review
    std::optional<QString> adminReply;

    static SupportTicket fromJson(const nlohmann::json& object);
};

// The status chip of a ticket: its label and fill colour.
struct TicketStatusLook {
    QString label;
    unsigned int fill;
};
TicketStatusLook ticketStatusLook(qint64 status);

// The outcome of a ticket send that did not succeed.
enum class TicketActionStatus { idle, needsLogin, error };
// "TicketActionStatus.idle", ...
QString ticketActionStatusName(TicketActionStatus status);
