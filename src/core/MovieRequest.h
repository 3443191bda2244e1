#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QString>

// One title the user asked the service to add.
struct MovieRequest {
    QString title;
    QString description;
    qint64 status = 0;  // 1 approved, 2 refused, anything else under review
    std::optional<QString> adminReply;

    static MovieRequest fromJson(const nlohmann::json& object);
};

// How the list shows a request's status.
struct MovieRequestStatusLook {
    QString label;
    QString icon;  // asset path
    unsigned int colour;
};
MovieRequestStatusLook movieRequestStatusLook(qint64 status);
