/*
 * Runs the current test again, alone, in a child copy of this program and reports the outcome in
 * the calling test. An environment variable tells the copies apart: the child finds it set, so its
 * own call returns true at once instead of starting another child.
 */
#include "support/FreshProcess.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace {
constexpr char kFreshCopyVariable[] = "KAVORO_FRESH_TEST_PROCESS";
}

bool inFreshProcess() {
    if (qEnvironmentVariableIsSet(kFreshCopyVariable)) return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFreshCopyVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool ended = child.waitForFinished(180000);
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_TRUE(ended) << "the fresh copy did not end\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 can also come from a run in which no test matched the filter, so the
    // summary must name one passed test.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return false;
}
