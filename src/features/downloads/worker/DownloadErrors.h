#pragma once

// The failures a worker can meet and their Persian texts for "failed" events.

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

namespace downloads {

enum class DownloadErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,  // a status of 400 and above (or none)
    cancelled,
    connectionError,
    fileSystem,
    socket,  // the connection broke while data was moving
    notAFile,  // an HTML page (a link that expired) where the file was expected
    encodedAnswer,  // a compressed answer, whose bytes are not the file's
    other,
};

class DownloadError : public std::runtime_error {
public:
    DownloadError(DownloadErrorKind kind, const std::string& what, int status = 0)
        : std::runtime_error(what), kind_(kind), status_(status) {}
    DownloadErrorKind kind() const { return kind_; }
    int status() const { return status_; }  // 0 when none

private:
    DownloadErrorKind kind_;
    int status_;
};

namespace DownloadTexts {
inline const QString connectFailed = QStringLiteral("اتصال به سرور برقرار نشد");
inline const QString noResponse = QStringLiteral("پاسخی از سرور دریافت نشد");
inline const QString badCertificate = QStringLiteral("گواهی سرور معتبر نیست");
inline const QString linkExpired = QStringLiteral("لینک دانلود منقضی شده است");
inline const QString notFound = QStringLiteral("فایل روی سرور یافت نشد");
inline const QString cannotResume = QStringLiteral("ادامهی دانلود امکانپذیر نیست");
inline const QString serverError = QStringLiteral("خطای سرور");
inline const QString cancelled = QStringLiteral("دانلود لغو شد");
inline const QString offline = QStringLiteral("اتصال اینترنت قطع است");
inline const QString diskError = QStringLiteral("نوشتن فایل ممکن نیست (فضای کافی موجود نیست؟)");
inline const QString generic = QStringLiteral("خطا در ارتباط");
inline const QString endedEarly = QStringLiteral("اتصال پیش از تکمیل فایل قطع شد");
// Holds "منقضی": an error page is never retried.
inline const QString notAFile = QStringLiteral("لینک دانلود منقضی شده یا پاسخ سرور فایل نیست");
inline const QString encodedAnswer =
    QStringLiteral("سرور فایل را فشرده فرستاد و ذخیره‌ی آن ممکن نیست");
inline const QString mergeFailed = QStringLiteral("ادغام بخش‌های دانلود ناموفق بود");
}  // namespace DownloadTexts

QString describeDownloadError(const DownloadError& error);
// A DownloadError by its kind, a file-system error as the disk text, anything else generic.
QString describeDownloadError(const std::exception& error);

}  // namespace downloads
