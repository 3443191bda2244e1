#pragma once

// Message ports between threads that share no memory. A message is a QVariant
// holding maps, lists, texts, numbers, booleans or send ports; `send` makes a
// deep copy, so the receiver never shares data with the sender. A receive port
// is owned by one thread; its send side (`SendPort`) is a cheap handle that can
// be copied, passed inside messages and used from any thread.

#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace downloads {

class PortChannel;

class SendPort {
public:
    SendPort() = default;
    bool isValid() const { return channel_ != nullptr; }
    // Queues a deep copy of the message; false when the port is closed or invalid.
    bool send(const QVariant& message) const;
    bool operator==(const SendPort& other) const { return channel_ == other.channel_; }
    bool operator!=(const SendPort& other) const { return channel_ != other.channel_; }

private:
    friend class ReceivePort;
    explicit SendPort(std::shared_ptr<PortChannel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<PortChannel> channel_;
};

class ReceivePort {
public:
    using Handler = std::function<void(const QVariant&)>;

    ReceivePort();
    ~ReceivePort();  // closes the port
    ReceivePort(const ReceivePort&) = delete;
    ReceivePort& operator=(const ReceivePort&) = delete;

    SendPort sendPort() const;

    // Delivers every message, in order, to `handler` on the thread of `context`
    // through its event loop (also the ones already waiting). Deliveries stop when
    // the port is closed or `context` is destroyed. One listener per port.
    void listen(QObject* context, Handler handler);

    // For a thread that runs its own loop instead of a Qt event loop: `wakeup` is
    // called (on the sender's thread) after every message queued.
    void setWakeup(std::function<void()> wakeup);
    std::optional<QVariant> tryReceive();

    // No more messages are accepted or delivered; waiting ones are dropped.
    void close();
    bool isClosed() const;

private:
    std::shared_ptr<PortChannel> channel_;
};

// A deep copy of a message (maps, lists, texts, byte arrays; other values as they are).
QVariant copyPortMessage(const QVariant& message);
bool isSendPort(const QVariant& message);
SendPort toSendPort(const QVariant& message);
QVariant fromSendPort(const SendPort& port);

}  // namespace downloads

Q_DECLARE_METATYPE(downloads::SendPort)
