/*
 * Turns a failed download into the text shown for it. The overload for std::exception finds the
 * dynamic type and hands a DownloadError to the other one, which chooses by kind and, for a bad
 * response, by HTTP status. Several kinds share one text, so the text doesn't tell the kind.
 */
#include "features/downloads/worker/DownloadErrors.h"

#include <filesystem>
#include <system_error>

namespace downloads {

QString describeDownloadError(const DownloadError& e) {
    switch (e.kind()) {
    case DownloadErrorKind::connectionTimeout: return DownloadTexts::connectFailed;
    case DownloadErrorKind::sendTimeout:
    case DownloadErrorKind::receiveTimeout: return DownloadTexts::noResponse;
    case DownloadErrorKind::badCertificate: return DownloadTexts::badCertificate;
    case DownloadErrorKind::badResponse:
        switch (e.status()) {
        case 401:
        case 403: return DownloadTexts::linkExpired;
        case 404: return DownloadTexts::notFound;
        case 416: return DownloadTexts::cannotResume;
        // Without a status there is no number to add; other unlisted ones get it, as 500 gives the
        // server error text followed by " (500)".
        case 0: return DownloadTexts::serverError;
        default:
            return DownloadTexts::serverError + QStringLiteral(" (") + QString::number(e.status()) +
                QStringLiteral(")");
        }
    case DownloadErrorKind::cancelled: return DownloadTexts::cancelled;
    case DownloadErrorKind::connectionError: return DownloadTexts::offline;
    case DownloadErrorKind::fileSystem: return DownloadTexts::diskError;
    case DownloadErrorKind::socket: return DownloadTexts::offline;
    case DownloadErrorKind::notAFile: return DownloadTexts::notAFile;
    case DownloadErrorKind::encodedAnswer: return DownloadTexts::encodedAnswer;
    case DownloadErrorKind::other: return DownloadTexts::generic;
    }
    // Reached only by a value outside the listed kinds, since each case above returns.
    return DownloadTexts::generic;
}

QString describeDownloadError(const std::exception& error) {
    if (auto* d = dynamic_cast<const DownloadError*>(&error)) return describeDownloadError(*d);
    // Thrown by std::filesystem calls, which know nothing of DownloadError.
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error)) return DownloadTexts::diskError;
    return DownloadTexts::generic;
}

}  // namespace downloads
