/*
 * Builds the API layer's exception and its text form.
 */
#include "core/ApiException.h"

// what_ is built from toString(), which reads message_ and code_, so it must stay declared after
// them.
ApiException::ApiException(QString message, std::optional<QString> code)
    : message_(std::move(message)), code_(std::move(code)), what_(toString().toUtf8()) {}

QString ApiException::toString() const {
    return QStringLiteral("ApiException(") + (code_ ? *code_ : QStringLiteral("-")) + QStringLiteral("): ") + message_;
}

void throwMalformed(const QString& what) { throw ApiException(QStringLiteral("Malformed answer: ") + what); }
