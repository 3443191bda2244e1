#pragma once

#include <QString>
#include <exception>

// What a user reads when a request got no usable answer: a refused or broken
// connection, a time-out, an HTTP error status, an answer the client cannot read.
inline const QString kConnectionErrorText = QStringLiteral("خطا در ارتباط با سرور");

// The text to show for a failure caught from a request. An ApiException shows
// its message (the server's own words, or the client's Persian text) when that
// is Persian and holds no address; everything else, HttpException included,
// shows `fallback`. Never an address, an exception's name or English.
QString userErrorText(const std::exception_ptr& error, const QString& fallback = kConnectionErrorText);
QString userErrorText(const std::exception& error, const QString& fallback = kConnectionErrorText);

// A failure caught from a future: its log form and the text a user reads.
// Converts to its log form, so a handler that only logs takes a QString.
class CaughtError {
public:
    explicit CaughtError(std::exception_ptr error);

    const QString& logText() const { return logText_; }
    QString userText(const QString& fallback = kConnectionErrorText) const { return userErrorText(error_, fallback); }
    const std::exception_ptr& error() const { return error_; }
    operator QString() const { return logText_; }

private:
    std::exception_ptr error_;
    QString logText_;
};
