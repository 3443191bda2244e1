/*
 * Checks the texts and numbers a download tile shows, as plain functions of a task without any
 * widget. taskWith builds a task from a status, byte counts and a speed, and the tests compare the
 * formatted sizes, remaining time, progress, status and size lines with fixed results. The inputs
 * sit at the edges where a unit, a rounding or a fallback changes.
 */
#include "core/TextUtils.h"
#include "features/downloads/ui/DownloadFormat.h"

#include <gtest/gtest.h>

using namespace downloads;

using namespace std::chrono_literals;

namespace {
// A total of -1 stands for an unknown size, and a speed of 0 for one not measured yet.
DownloadTask taskWith(DownloadStatus s, qint64 received, qint64 total, double speed = 0) {
    DownloadTask t;
    t.status = s;
    t.receivedBytes = received;
    t.totalBytes = total;
    t.speed = speed;
    return t;
}
}  // namespace

TEST(DownloadFormat, Bytes) {
    struct Case {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {-5, "0 MB"},
        {0, "0 MB"},
        {1, "1 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {1610612736, "1.50 GB"},
    };
    // The unit is chosen before rounding, so 1048575 bytes stay in KB and read 1024 KB. KB are
    // rounded to whole numbers (1536 / 1024 = 1.5 gives 2), MB keep one decimal and GB two. Zero
    // and negative counts both read 0 MB.
    for (const auto& c : cases) EXPECT_EQ(formatBytes(c.bytes), c.text) << c.bytes;
}

TEST(DownloadFormat, Remaining) {
    struct Case {
        std::chrono::seconds d;
        const char* text;
    } cases[] = {
        {0s, "0 ثانیه"},
        {45s, "45 ثانیه"},
        {60s, "1 دقیقه"},
        {90s, "1 دقیقه"},
        {3599s, "59 دقیقه"},
        {3600s, "1 ساعت و 0 دقیقه"},
        {7500s, "2 ساعت و 5 دقیقه"},
    };
    // Parts of a unit are cut off, not rounded: 90 s gives 1 minute and 3599 s gives 59. From one
    // hour on both parts are shown: 7500 s is 2 hours and 300 s, so 5 minutes.
    for (const auto& c : cases) EXPECT_EQ(formatRemaining(c.d), QString::fromUtf8(c.text)) << c.d.count();
}

TEST(DownloadFormat, RemainingTimeOnlyWhileDownloadingWithinAWeek) {
    const qint64 mb = 1048576;
    // 90 MB are left at 1 MB per second, so 90 s.
    EXPECT_EQ(remainingTimeOf(taskWith(DownloadStatus::downloading, 10 * mb, 100 * mb, double(mb))), 90s);
    // Nothing left to load is still a known time of 0 s, unlike the cases below that have no value
    // at all.
    EXPECT_EQ(remainingTimeOf(taskWith(DownloadStatus::downloading, 100, 100, 5)), 0s);
    // 5 GB at 10 bytes per second takes about 537 million seconds, far over the 604800 of a week.
    EXPECT_FALSE(remainingTimeOf(taskWith(DownloadStatus::downloading, 0, 5LL * 1024 * mb, 10)).has_value());
    EXPECT_FALSE(remainingTimeOf(taskWith(DownloadStatus::paused, 10, 100, 5)).has_value());
    EXPECT_FALSE(remainingTimeOf(taskWith(DownloadStatus::downloading, 10, -1, 5)).has_value());
    EXPECT_FALSE(remainingTimeOf(taskWith(DownloadStatus::downloading, 10, 100, 0)).has_value());

    const QString line = downloadSizeLine(taskWith(DownloadStatus::downloading, 10 * mb, 100 * mb, double(mb)));
    EXPECT_TRUE(line.endsWith(QStringLiteral(" • 1 دقیقه باقیمانده"))) << line.toStdString();
    EXPECT_FALSE(downloadSizeLine(taskWith(DownloadStatus::downloading, 0, 5LL * 1024 * mb, 10)).contains("باقیمانده"));
}

TEST(DownloadFormat, ProgressFraction) {
    // Completed counts as full even when the size is unknown and no bytes are recorded.
    EXPECT_DOUBLE_EQ(downloadProgressFraction(taskWith(DownloadStatus::completed, 0, -1)), 1.0);
    EXPECT_DOUBLE_EQ(downloadProgressFraction(taskWith(DownloadStatus::downloading, 250, 1000)), 0.25);
    EXPECT_DOUBLE_EQ(downloadProgressFraction(taskWith(DownloadStatus::cancelled, 300, 1000)), 0.3);
    // 2000 of 1000 bytes would be 2.0, so the fraction is capped at 1.
    EXPECT_DOUBLE_EQ(downloadProgressFraction(taskWith(DownloadStatus::paused, 2000, 1000)), 1.0);
    EXPECT_DOUBLE_EQ(downloadProgressFraction(taskWith(DownloadStatus::downloading, 5, -1)), 0.0);
    EXPECT_TRUE(downloadProgressIndeterminate(taskWith(DownloadStatus::queued, 0, -1)));
    // An unknown size alone is not enough: a paused task keeps a still bar.
    EXPECT_FALSE(downloadProgressIndeterminate(taskWith(DownloadStatus::paused, 0, -1)));
    EXPECT_FALSE(downloadProgressIndeterminate(taskWith(DownloadStatus::downloading, 0, 10)));
}

TEST(DownloadFormat, StatusLines) {
    struct Case {
        DownloadStatus s;
        const char* text;
    } cases[] = {
        {DownloadStatus::queued, "در صف دانلود"},
        {DownloadStatus::connecting, "در حال اتصال..."},
        {DownloadStatus::downloading, "در حال اتصال..."},  // no speed measured yet
        {DownloadStatus::paused, "متوقف شد"},
        {DownloadStatus::failed, "خطا در ارتباط"},
        {DownloadStatus::completed, "تکمیل شد"},
        {DownloadStatus::cancelled, "لغو شد"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(downloadStatusLine(taskWith(c.s, 0, -1)), QString::fromUtf8(c.text));
        EXPECT_EQ(downloadStatusText(taskWith(c.s, 0, -1)), QString::fromUtf8(c.text));
    }
    auto failed = taskWith(DownloadStatus::failed, 0, -1);
    failed.errorMessage = QString();
    // An empty message falls back to the general error text; a message that is set replaces it.
    EXPECT_EQ(downloadStatusLine(failed), QStringLiteral("خطا در ارتباط"));
    failed.errorMessage = QStringLiteral("فایل روی سرور یافت نشد");
    EXPECT_EQ(downloadStatusLine(failed), QStringLiteral("فایل روی سرور یافت نشد"));

    // A measured speed takes the place of the status text: 1536.4 / 1024 is about 1.5, shown as 2
    // KB/s.
    EXPECT_EQ(downloadStatusLine(taskWith(DownloadStatus::downloading, 0, -1, 1536.4)), ltrIsolate("2 KB/s"));
    // The speed text does not depend on the status, so even a paused task gives one.
    EXPECT_EQ(downloadSpeedText(taskWith(DownloadStatus::paused, 0, -1, 1048576)), ltrIsolate("1.0 MB/s"));
}

TEST(DownloadFormat, SizeLine) {
    EXPECT_EQ(downloadSizeLine(taskWith(DownloadStatus::queued, 0, -1)), "");
    // The isolate characters are spelled out here, which ties the expected text to U+2066 and
    // U+2069 and not to the helper's own output.
    EXPECT_EQ(downloadSizeLine(taskWith(DownloadStatus::paused, 2048, -1)),
              QString(QChar(0x2066)) + "2 KB" + QChar(0x2069));
    // Each size is isolated by itself, so the right-to-left word between them cannot reorder
    // digits and units.
    EXPECT_EQ(downloadSizeLine(taskWith(DownloadStatus::paused, 512, 2048)),
              ltrIsolate("512 B") + QStringLiteral(" از ") + ltrIsolate("2 KB"));
    EXPECT_EQ(downloadSizeLine(taskWith(DownloadStatus::completed, 0, 0)), "");
}
