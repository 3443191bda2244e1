/*
 * Supplies the downloader labels and matches a given label against them by exact text, so the
 * label itself identifies the choice.
 */
#include "player/ExternalDownloaderService.h"

#include "services/download/manager/DownloadSettings.h"

QString ExternalDownloaderService::idmLabel() { return QStringLiteral("دانلود منیجر IDM"); }
QString ExternalDownloaderService::browserLabel() { return QStringLiteral("مرورگر"); }

QStringList ExternalDownloaderService::downloaderOptions() const {
    return {builtInChoiceLabel(), idmLabel(), browserLabel()};
}

// The result of idmLabel() passes here on every platform, because the options do not depend on
// windows_; isIdmSelected makes that distinction.
QString ExternalDownloaderService::normalizeDownloader(const QString& label) const {
    return downloaderOptions().contains(label) ? label : builtInChoiceLabel();
}

bool ExternalDownloaderService::isIdmSelected(const QString& label) const {
    return windows_ && label == idmLabel();
}

QString ExternalDownloaderService::idmNoticeText() {
    return QStringLiteral(
        "شما مدیریت دانلودها را به Internet Download Manager (IDM) سپردهاید. تعیین سرعت و محل "
        "ذخیرهسازی از داخل خود IDM انجام میشود. در صورت نصب نبودن IDM، لینک در مرورگر باز میشود.");
}
