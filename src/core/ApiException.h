#pragma once

#include <optional>
#include <QException>
#include <QString>

// The error the API layer throws: a failed envelope, an unexpected answer shape
// or a model that cannot be read from the answer. Its text form is
// "ApiException(<code or ->): <message>".
class ApiException : public QException {
public:
    explicit ApiException(QString message, std::optional<QString> code = std::nullopt);

    const QString& message() const { return message_; }
    const std::optional<QString>& code() const { return code_; }
    QString toString() const;

    const char* what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    ApiException* clone() const override { return new ApiException(*this); }

private:
    QString message_;
    std::optional<QString> code_;
    QByteArray what_;
};

// Thrown when a model cannot be read from an answer (a strict field of the wrong
// kind, an element that is not an object). Callers treat it as any ApiException.
[[noreturn]] void throwMalformed(const QString& what);
