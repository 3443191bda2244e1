/*
 * Turns typed worker events and commands into plain QVariant values and back. Outgoing values pass
 * through std::visit to the overload for their concrete type; incoming ones are told apart first
 * by the QVariant's type and then by their text or `type` entry. An event map is built from the
 * same keys that the reader looks up, so a new field has to be added on both sides. No state is
 * kept between calls.
 */
#include "features/downloads/worker/WorkerProtocol.h"

#include <QVariantList>

namespace downloads {

namespace {

namespace types {
const QString started = QStringLiteral("started");
const QString progress = QStringLiteral("progress");
const QString paused = QStringLiteral("paused");
const QString done = QStringLiteral("done");
const QString failed = QStringLiteral("failed");
}  // namespace types

namespace commands {
const QString pause = QStringLiteral("pause");
const QString cancel = QStringLiteral("cancel");
const QString speedPrefix = QStringLiteral("speed:");
}  // namespace commands

// Reads through QVariant's own conversion, so the text "12" gives 12 while "abc" gives none. A
// missing key yields an invalid QVariant and ends at the first check, which keeps "absent" apart
// from a real 0.
std::optional<qint64> number(const QVariantMap& m, const QString& key) {
    const QVariant v = m.value(key);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// An empty optional writes no key at all, and number() turns the missing key back into an empty
// optional.
void put(QVariantMap& m, const QString& key, const std::optional<qint64>& v) {
    if (v) m.insert(key, qlonglong(*v));
}

QVariantMap typed(const QString& type) { return {{workerkeys::type, type}}; }

}  // namespace

QVariant toMessage(const WorkerStarted& e) {
    QVariantMap m = typed(types::started);
    put(m, workerkeys::received, e.received);
    put(m, workerkeys::total, e.total);
    m.insert(workerkeys::resumed, e.resumed);
    if (e.segments) m.insert(workerkeys::segments, int(*e.segments));
    return m;
}

QVariant toMessage(const WorkerProgress& e) {
    QVariantMap m = typed(types::progress);
    put(m, workerkeys::received, e.received);
    put(m, workerkeys::total, e.total);
    return m;
}

QVariant toMessage(const WorkerPaused& e) {
    QVariantMap m = typed(types::paused);
    put(m, workerkeys::received, e.received);
    put(m, workerkeys::total, e.total);
    m.insert(workerkeys::cancelled, e.cancelled);
    return m;
}

QVariant toMessage(const WorkerDone& e) {
    QVariantMap m = typed(types::done);
    put(m, workerkeys::received, e.received);
    put(m, workerkeys::total, e.total);
    if (e.segments) m.insert(workerkeys::segments, int(*e.segments));
    return m;
}

QVariant toMessage(const WorkerFailed& e) {
    QVariantMap m = typed(types::failed);
    put(m, workerkeys::received, e.received);
    put(m, workerkeys::total, e.total);
    if (e.error) m.insert(workerkeys::error, *e.error);
    return m;
}

// The list has no `type` entry; the reader knows a crash by its not being a map, with the error at
// index 0 and the stack at index 1.
QVariant toMessage(const WorkerCrashed& e) { return QVariantList{e.error, e.stack}; }

// Every alternative of the variant needs its own toMessage overload. Without one, the alternative
// would convert back to WorkerEvent and this function would call itself without end.
QVariant toMessage(const WorkerEvent& e) {
    return std::visit([](const auto& event) { return toMessage(event); }, e);
}

std::optional<WorkerEvent> workerEventFromMessage(const QVariant& message) {
    if (message.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = message.toMap();
        const QString type = m.value(workerkeys::type).toString();
        const auto received = number(m, workerkeys::received);
        const auto total = number(m, workerkeys::total);
        if (type == types::started)
            return WorkerStarted{received, total, m.value(workerkeys::resumed).toBool(),
                                 number(m, workerkeys::segments)};
        if (type == types::progress) return WorkerProgress{received, total};
        if (type == types::paused) return WorkerPaused{received, total, m.value(workerkeys::cancelled).toBool()};
        if (type == types::done) return WorkerDone{received, total, number(m, workerkeys::segments)};
        if (type == types::failed) {
            const QVariant err = m.value(workerkeys::error);
            return WorkerFailed{received, total,
                                err.isValid() && !err.isNull() ? std::optional<QString>(err.toString()) : std::nullopt};
        }
        return std::nullopt;
    }
    if (message.isNull() || !message.isValid()) return std::nullopt;
    // A value that does not convert to a list gives an empty one, and value() answers a missing
    // index with an invalid QVariant. Such a message still becomes a crash, with both texts empty.
    const QVariantList list = message.toList();
    return WorkerCrashed{list.value(0).toString(), list.value(1).toString()};
}

bool isFinalWorkerEvent(const WorkerEvent& e) {
    // Decided by exclusion: an alternative added to WorkerEvent counts as final until it is named
    // here.
    return !std::holds_alternative<WorkerStarted>(e) && !std::holds_alternative<WorkerProgress>(e);
}

QVariant toMessage(const PauseCommand&) { return commands::pause; }
QVariant toMessage(const CancelCommand&) { return commands::cancel; }
QVariant toMessage(const SpeedCommand& c) { return commands::speedPrefix + QString::number(c.bytesPerSecond); }
QVariant toMessage(const WorkerCommand& c) {
    return std::visit([](const auto& command) { return toMessage(command); }, c);
}

std::optional<WorkerCommand> workerCommandFromMessage(const QVariant& message) {
    // The type is compared exactly, because toString() would also turn a number into text.
    if (message.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = message.toString();
    if (text == commands::pause) return PauseCommand{};
    if (text == commands::cancel) return CancelCommand{};
    if (text.startsWith(commands::speedPrefix)) {
        bool ok = false;
        // "speed:2048" loses its 6 leading characters and gives 2048; "speed:abc" clears `ok` and
        // gives 0.
        const qint64 rate = text.mid(commands::speedPrefix.size()).toLongLong(&ok);
        return SpeedCommand{ok ? rate : 0};
    }
    return std::nullopt;
}

}  // namespace downloads
