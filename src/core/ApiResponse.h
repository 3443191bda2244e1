#pragma once

#include "core/SharedJson.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// One HTTP answer as the API layer hands it on: status, headers and the body
// decoded from JSON. nlohmann::json keeps 5, 5.0 and "5" apart.
struct ApiResponse {
    int status = 0;
    QUrl url;  // the address the request went to
    QList<QPair<QByteArray, QByteArray>> headers;  // as received
    QByteArray rawBody;
    // The decoded body, shared by every copy of the answer. Absent when the
    // answer had no body or the body was not JSON; a literal `null` body
    // decodes to a present JSON null.
    SharedJson body;
    // A digest of the bearer header the request carried to this answer's
    // origin (empty when it carried none), so that only the origin that was
    // sent a token can end the session of that token.
    QByteArray sentBearerDigest;

    // A body that is present and not JSON null.
    bool hasBody() const;
    // The body when it is a JSON object, else nullptr.
    const nlohmann::json* map() const;
    // Case-insensitive header lookup; empty when missing.
    QByteArray header(const QByteArray& name) const;
};

// The envelope test every API class makes: the body is an object whose
// `status` is the text "success".
bool isSuccessEnvelope(const ApiResponse& response);
bool isSuccessEnvelope(const nlohmann::json& body);
// The server's `message` text when the body carries a non-empty text one, else the fallback.
QString envelopeMessageOr(const ApiResponse& response, const QString& fallback);
