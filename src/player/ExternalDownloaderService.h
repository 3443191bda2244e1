#pragma once

#include <QString>
#include <QStringList>

// The choices of downloader: the built-in one, the external download manager
// program (Windows only) and the browser. Constant and stateless.
class ExternalDownloaderService {
public:
    // The external download manager program exists only on Windows builds.
    static constexpr bool buildIsWindows =
#ifdef Q_OS_WIN
        true;
#else
        false;
#endif

    explicit ExternalDownloaderService(bool windows = buildIsWindows) : windows_(windows) {}

    static QString idmLabel();
    static QString browserLabel();

    // "کاورو", "دانلود منیجر IDM", "مرورگر", in this order.
    QStringList downloaderOptions() const;
    // The label when it is one of the options, else the built-in label.
    QString normalizeDownloader(const QString& label) const;
    // True only on Windows, for the external download manager's label.
    bool isIdmSelected(const QString& label) const;
    static QString idmNoticeText();

private:
    bool windows_;
};
