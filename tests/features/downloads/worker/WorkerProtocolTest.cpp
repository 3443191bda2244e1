/*
 * Checks the translation between typed worker events and commands and the QVariant messages that
 * carry them. Events are turned into messages and read back, and literal keys and texts pin the
 * form they have on the way. The remaining cases feed in incomplete, unknown or wrongly typed
 * messages and check what the reader makes of them.
 */
#include "features/downloads/worker/WorkerProtocol.h"

#include <gtest/gtest.h>
#include <QVariantList>

using namespace downloads;

namespace {

template <typename T>
T roundTrip(const T& event) {
    // On a failed trip the expectations record it and a default T is returned, so the caller's
    // field checks still run without reading an empty optional.
    const auto back = workerEventFromMessage(toMessage(event));
    EXPECT_TRUE(back.has_value());
    EXPECT_TRUE(back && std::holds_alternative<T>(*back));
    return back && std::holds_alternative<T>(*back) ? std::get<T>(*back) : T{};
}

TEST(WorkerProtocol, EventsSurviveTheTripThroughMaps) {
    const auto started = roundTrip(WorkerStarted{1000, 5000, true, 4});
    EXPECT_EQ(started.received, 1000);
    EXPECT_EQ(started.total, 5000);
    EXPECT_TRUE(started.resumed);
    EXPECT_EQ(started.segments, 4);
    // A negative total must come back as -1 and not be taken for an absent field.
    const auto progress = roundTrip(WorkerProgress{2000, -1});
    EXPECT_EQ(progress.received, 2000);
    EXPECT_EQ(progress.total, -1);
    const auto paused = roundTrip(WorkerPaused{0, 5000, true});
    EXPECT_EQ(paused.received, 0);
    EXPECT_TRUE(paused.cancelled);
    const auto done = roundTrip(WorkerDone{5000, 5000, 1});
    EXPECT_EQ(done.segments, 1);
    const auto failed = roundTrip(WorkerFailed{10, 20, QStringLiteral("خطای سرور (500)")});
    EXPECT_EQ(failed.error, QStringLiteral("خطای سرور (500)"));
}

TEST(WorkerProtocol, TheMapsKeepTheirWireForm) {
    const QVariantMap m = toMessage(WorkerStarted{0, 7, false, 1}).toMap();
    EXPECT_EQ(m.value("type").toString(), "started");
    EXPECT_EQ(m.value("received").toLongLong(), 0);
    EXPECT_EQ(m.value("total").toLongLong(), 7);
    EXPECT_EQ(m.value("resumed").toBool(), false);
    EXPECT_EQ(m.value("segments").toInt(), 1);
    EXPECT_EQ(toMessage(WorkerFailed{1, 2, QStringLiteral("x")}).toMap().value("error").toString(), "x");
    // A crash travels as a list of two texts and not as a map, which is how the reader tells it
    // from the other events.
    const QVariant crash = toMessage(WorkerCrashed{QStringLiteral("boom"), QStringLiteral("stack")});
    EXPECT_EQ(crash.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(crash.toList().size(), 2);
}

TEST(WorkerProtocol, AbsentOrUnreadableFieldsReadAsNone) {
    // The type alone decides which event it is. "many" is no number, so `received` stays empty and
    // does not turn into 0.
    const auto failed = workerEventFromMessage(QVariantMap{{"type", "failed"}, {"received", "many"}});
    ASSERT_TRUE(failed && std::holds_alternative<WorkerFailed>(*failed));
    EXPECT_FALSE(std::get<WorkerFailed>(*failed).received);
    EXPECT_FALSE(std::get<WorkerFailed>(*failed).total);
    EXPECT_FALSE(std::get<WorkerFailed>(*failed).error);
    // An unknown type and an invalid QVariant both give no event at all.
    EXPECT_FALSE(workerEventFromMessage(QVariantMap{{"type", "resumed"}}));
    EXPECT_FALSE(workerEventFromMessage(QVariant()));
    // Anything else that is not a map is a dead worker's report.
    const auto crash = workerEventFromMessage(QVariantList{QStringLiteral("boom"), QStringLiteral("stack")});
    ASSERT_TRUE(crash && std::holds_alternative<WorkerCrashed>(*crash));
    EXPECT_EQ(std::get<WorkerCrashed>(*crash).error, "boom");
    EXPECT_TRUE(isFinalWorkerEvent(*crash));
    EXPECT_FALSE(isFinalWorkerEvent(WorkerProgress{}));
}

TEST(WorkerProtocol, CommandsTable) {
    EXPECT_EQ(toMessage(PauseCommand{}).toString(), "pause");
    EXPECT_EQ(toMessage(CancelCommand{}).toString(), "cancel");
    EXPECT_EQ(toMessage(SpeedCommand{65536}).toString(), "speed:65536");
    struct Case {
        const char* text;
        // The numbers from 0 up are the positions in the command variant, since they are compared
        // with index() below; reordering its alternatives breaks this table.
        int kind;  // -1 none, 0 pause, 1 cancel, 2 speed
        qint64 rate;
    } cases[] = {
        {"pause", 0, 0},     {"cancel", 1, 0}, {"speed:1024", 2, 1024}, {"speed:abc", 2, 0},
        {"speed:-5", 2, -5}, {"speed:", 2, 0}, {"resume", -1, 0},       {"PAUSE", -1, 0},
    };
    // An unreadable or empty rate still gives a speed command, with rate 0, and "speed:-5" keeps
    // its minus sign. Matching is case-sensitive, so "PAUSE" is no command.
    for (const auto& c : cases) {
        const auto cmd = workerCommandFromMessage(QString::fromLatin1(c.text));
        ASSERT_EQ(cmd.has_value(), c.kind >= 0) << c.text;
        if (!cmd) continue;
        EXPECT_EQ(int(cmd->index()), c.kind) << c.text;
        if (const auto* s = std::get_if<SpeedCommand>(&*cmd)) {
            EXPECT_EQ(s->bytesPerSecond, c.rate) << c.text;
        }
    }
    // A message that is not text gives no command, even when it is a number.
    EXPECT_FALSE(workerCommandFromMessage(QVariant(42)));
}

}  // namespace
