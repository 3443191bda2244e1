#pragma once

#include <exception>
#include <QString>

// What a user reads when a request got no usable answer: a refused or broken
// connection, a time-out, an HTTP error status, an answer the client cannot read.
inline const QString kConnectionErrorText = QStringLiteral("خطا در ارتباط با سرور");
// What a user reads when the server handed out an address the client refuses
// to download, play or open (not an absolute http(s) address).
inline const QString kRefusedAddressText = QStringLiteral("نشانی این لینک معتبر نیست.");

// The text to show for a failure caught from a request. An ApiException shows
// its message (the server's own words, or the client's Persian text) when that
// is Persian and holds no address; everything else, HttpException included,
// shows `fallback`. Never an address, an exception's name or English.
QString userErrorText(const std::exception_ptr& error, const QString& fallback = kConnectionErrorText);
QString userErrorText(const std::exception& error, const QString& fallback = kConnectionErrorText);
