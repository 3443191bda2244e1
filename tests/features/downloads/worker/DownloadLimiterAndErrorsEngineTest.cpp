/*
 * Tests the download rate limiter against the wall clock, and the mapping from download errors to
 * Persian user texts. The limiter tests time blocking acquireBytes calls, or ask tryAcquire, which
 * answers at once and can report a wait. The text tests compare whole strings, or just the key
 * words another rule searches for. The timing bounds are loose on both sides, so a change of rate
 * or chunk size needs new bounds.
 */
#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/SpeedLimiter.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

#include <filesystem>

using namespace downloads;

namespace {

// A thousand 1 MiB chunks must pass in under 50 ms, so even a 1 ms wait per call would fail.
TEST(SpeedLimiter, NoLimitNeverWaits) {
    SpeedLimiter l(0);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 1000; ++i) l.acquireBytes(1 << 20);
    EXPECT_LT(t.elapsed(), 50);
    EXPECT_TRUE(l.tryAcquire(0));
}

// The limiter starts without a rate. At 65536 bytes per second a 65536-byte chunk takes one
// second, so a much earlier return would mean it was paid from credit the new rate had not yet
// earned.
TEST(SpeedLimiter, ChunkAfterRateChangeWaitsForItsOwnSize) {
    SpeedLimiter l;
    l.setLimiterRate(65536);
    QElapsedTimer t;
    t.start();
    l.acquireBytes(65536);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LE(t.elapsed(), 1600);
}

TEST(SpeedLimiter, WaitHintIsBoundedAndNegativeRateMeansNone) {
    SpeedLimiter l(1000);
    int waitMs = 0;
    // 100000 bytes at 1000 per second would need about 100 s, yet the hint stops at 1000 ms, so a
    // caller has to ask again after waiting.
    EXPECT_FALSE(l.tryAcquire(100000, &waitMs));
    EXPECT_EQ(waitMs, 1000);  // never more than a second at a time
    l.setLimiterRate(-5);
    EXPECT_EQ(l.limit(), 0);
    EXPECT_TRUE(l.tryAcquire(100000));
}

TEST(SpeedLimiter, SustainedRateIsTheLimit) {
    SpeedLimiter l(1000000);
    QElapsedTimer t;
    t.start();
    // 40 chunks of 16384 bytes are 655360 bytes, about 655 ms at this rate; the lower bound of 550
    // leaves room for roughly 100 ms of credit.
    for (int i = 0; i < 40; ++i) l.acquireBytes(16384);  // 655 KB at 1 MB/s
    EXPECT_GE(t.elapsed(), 550);
    EXPECT_LE(t.elapsed(), 1300);
}

// The status matters for badResponse only; there, 0 gives the server error text without a number.
struct ErrorRow {
    DownloadErrorKind kind;
    int status;
    QString text;
};

TEST(DescribeDownloadError, EveryRowOfTheTable) {
    const ErrorRow rows[] = {
        {DownloadErrorKind::connectionTimeout, 0, QStringLiteral("اتصال به سرور برقرار نشد")},
        {DownloadErrorKind::sendTimeout, 0, QStringLiteral("پاسخی از سرور دریافت نشد")},
        {DownloadErrorKind::receiveTimeout, 0, QStringLiteral("پاسخی از سرور دریافت نشد")},
        {DownloadErrorKind::badCertificate, 0, QStringLiteral("گواهی سرور معتبر نیست")},
        {DownloadErrorKind::badResponse, 401, QStringLiteral("لینک دانلود منقضی شده است")},
        {DownloadErrorKind::badResponse, 403, QStringLiteral("لینک دانلود منقضی شده است")},
        {DownloadErrorKind::badResponse, 404, QStringLiteral("فایل روی سرور یافت نشد")},
        {DownloadErrorKind::badResponse, 416, QStringLiteral("ادامهی دانلود امکانپذیر نیست")},
        {DownloadErrorKind::badResponse, 500, QStringLiteral("خطای سرور (500)")},
        {DownloadErrorKind::badResponse, 0, QStringLiteral("خطای سرور")},
        {DownloadErrorKind::cancelled, 0, QStringLiteral("دانلود لغو شد")},
        {DownloadErrorKind::connectionError, 0, QStringLiteral("اتصال اینترنت قطع است")},
        {DownloadErrorKind::fileSystem, 0, QStringLiteral("نوشتن فایل ممکن نیست (فضای کافی موجود نیست؟)")},
        {DownloadErrorKind::socket, 0, QStringLiteral("اتصال اینترنت قطع است")},
        {DownloadErrorKind::other, 0, QStringLiteral("خطا در ارتباط")},
    };
    for (const auto& r : rows) {
        const DownloadError e(r.kind, "x", r.status);
        EXPECT_EQ(describeDownloadError(e), r.text) << int(r.kind) << " " << r.status;
        // The same through the general overload.
        const std::exception& base = e;
        // The static type is now std::exception, so the kind and status must be recovered from the
        // object's dynamic type.
        EXPECT_EQ(describeDownloadError(base), r.text);
    }
    // Exceptions that are not a DownloadError get a text too: a filesystem error reads like the
    // fileSystem row, and an unknown one like the other row.
    const std::filesystem::filesystem_error fsError("disk", std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(describeDownloadError(fsError), QStringLiteral("نوشتن فایل ممکن نیست (فضای کافی موجود نیست؟)"));
    EXPECT_EQ(describeDownloadError(std::runtime_error("?")), QStringLiteral("خطا در ارتباط"));
}

TEST(DescribeDownloadError, TextsTheRetryRuleLooksFor) {
    // The manager never retries these: they must keep their key words.
    EXPECT_TRUE(DownloadTexts::linkExpired.contains(QStringLiteral("منقضی")));
    EXPECT_TRUE(DownloadTexts::notFound.contains(QStringLiteral("یافت نشد")));
    EXPECT_TRUE(DownloadTexts::diskError.contains(QStringLiteral("فضای")));
    EXPECT_EQ(DownloadTexts::endedEarly, QStringLiteral("اتصال پیش از تکمیل فایل قطع شد"));
    EXPECT_EQ(DownloadTexts::mergeFailed,
              QStringLiteral("ادغام بخش‌های دانلود ناموفق بود"));
}

}  // namespace
