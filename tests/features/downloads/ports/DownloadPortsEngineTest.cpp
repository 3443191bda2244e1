/*
 * Checks how messages pass between threads through ports, and how a port is found by name. The
 * tests make a ReceivePort, take a SendPort from it, and watch what reaches a listener bound to a
 * context object or a direct tryReceive. Listener calls come through the event loop, so a test has
 * to let the loop run before it counts them.
 */
#include "features/downloads/ports/MessagePort.h"
#include "features/downloads/ports/PortRegistry.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>

#include <thread>

using namespace downloads;

namespace {

TEST(MessagePorts, MessagesFromAnotherThreadArriveInOrderOnTheListenersLoop) {
    ReceivePort port;
    QObject context;
    std::vector<int> got;
    bool onMain = true;
    port.listen(&context, [&](const QVariant& v) {
        got.push_back(v.toMap().value("n").toInt());
        // And-ed over all deliveries, so a single call on a wrong thread keeps the flag false to
        // the end.
        onMain = onMain && QThread::currentThread() == context.thread();
    });
    const SendPort send = port.sendPort();
    std::thread t([send] {
        for (int i = 0; i < 200; ++i) send.send(QVariantMap{{"n", i}});
    });
    // The main loop cannot turn while join blocks, so all 200 sends are done before this thread
    // handles the first of them.
    t.join();
    ASSERT_TRUE(waitUntil([&] { return got.size() == 200; }, 5000));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(got[size_t(i)], i);
    EXPECT_TRUE(onMain);
}

TEST(MessagePorts, SendCopiesDeeply) {
    const QString original = QStringLiteral("متن");
    QVariantMap m{{"text", original}, {"list", QVariantList{QStringLiteral("a"), 1}}};
    const QVariant copy = copyPortMessage(m);
    EXPECT_EQ(copy.toMap(), m);
    // Nothing shared: the copy's string data lives elsewhere.
    EXPECT_NE(copy.toMap().value("text").toString().constData(), m.value("text").toString().constData());
}

TEST(MessagePorts, ClosedPortRefusesAndDropsMessages) {
    QObject context;
    int got = 0;
    auto port = std::make_unique<ReceivePort>();
    port->listen(&context, [&](const QVariant&) { ++got; });
    const SendPort send = port->sendPort();
    EXPECT_TRUE(send.send(1));
    // Message 1 was accepted but the loop has not turned since, so closing must drop it too: the
    // count stays 0, not 1.
    port->close();
    EXPECT_FALSE(send.send(2));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(got, 0);
    // The send port outlives its receive port here, and a send must then report false.
    port.reset();
    EXPECT_FALSE(send.send(3));
}

TEST(MessagePorts, SendPortsTravelInsideMessages) {
    ReceivePort a, b;
    QObject context;
    SendPort received;
    a.listen(&context, [&](const QVariant& v) { received = toSendPort(v); });
    a.sendPort().send(fromSendPort(b.sendPort()));
    ASSERT_TRUE(waitUntil([&] { return received.isValid(); }));
    EXPECT_TRUE(received == b.sendPort());
    // b has no listener, so the message waits in the port until tryReceive takes it.
    received.send(QStringLiteral("pause"));
    auto msg = b.tryReceive();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->toString(), "pause");
    EXPECT_FALSE(isSendPort(QVariant(5)));
}

TEST(MessagePorts, ListenerGoneStopsDelivery) {
    ReceivePort port;
    int got = 0;
    {
        QObject context;
        port.listen(&context, [&](const QVariant&) { ++got; });
    }
    // The port itself is still open, so the send is accepted even though the context died with its
    // scope.
    EXPECT_TRUE(port.sendPort().send(1));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(got, 0);
}

TEST(NamedPortRegistry, RegisterLookupRemove) {
    const QString name = QStringLiteral("test_engine_port");
    // The result is ignored, since the name may or may not be mapped at this point.
    PortRegistry::removePortNameMapping(name);
    ReceivePort port;
    EXPECT_FALSE(PortRegistry::lookupPortByName(name));
    EXPECT_TRUE(PortRegistry::registerPortWithName(port.sendPort(), name));
    ReceivePort other;
    EXPECT_FALSE(PortRegistry::registerPortWithName(other.sendPort(), name));  // the first stays
    std::optional<SendPort> found;
    std::thread([&] { found = PortRegistry::lookupPortByName(name); }).join();
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found == port.sendPort());
    EXPECT_TRUE(PortRegistry::removePortNameMapping(name));
    EXPECT_FALSE(PortRegistry::removePortNameMapping(name));
    EXPECT_FALSE(PortRegistry::lookupPortByName(name));
}

}  // namespace
