/*
 * Carries deep-copied messages from any thread to the one that owns the receive port. Both ends
 * share a PortChannel, whose mutex guards the queue, the closed flag and the listener. With
 * listen, a send posts a drain to a PortDispatcher living on the context's thread, which hands the
 * queued messages to the handler there. A thread without a Qt event loop uses setWakeup and
 * tryReceive instead. Closing drops what is waiting and makes later sends return false.
 */
#include "features/downloads/ports/MessagePort.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>
#include <mutex>

namespace downloads {

// Lives on the listener's thread; a posted call to it drains the channel there. Not in an anonymous
// namespace: PortChannel, declared in the header, holds one.
class PortDispatcher : public QObject {
public:
    explicit PortDispatcher(std::weak_ptr<PortChannel> channel) : channel_(std::move(channel)) {}
    ~PortDispatcher() override;
    void drain();

private:
    // Weak, so a dispatcher left under its context does not keep the channel alive.
    std::weak_ptr<PortChannel> channel_;
};

// Shared by the receive port and its send ports, so a send port that outlives the receive port
// still finds a channel, marked closed.
class PortChannel {
public:
    std::mutex mutex;
    std::deque<QVariant> queue;
    bool closed = false;
    PortDispatcher* dispatcher = nullptr;  // guarded by mutex
    ReceivePort::Handler handler;
    // True while a drain is on its way, so three sends before the loop turns post one drain that
    // delivers all three.
    bool drainPosted = false;
    std::function<void()> wakeup;

    // Called with mutex held.
    void postDrainLocked() {
        if (dispatcher && !drainPosted && !queue.empty()) {
            drainPosted = true;
            QMetaObject::invokeMethod(
                dispatcher, [d = dispatcher] { d->drain(); }, Qt::QueuedConnection);
        }
    }
};

PortDispatcher::~PortDispatcher() {
    if (auto ch = channel_.lock()) {
        std::lock_guard lock(ch->mutex);
        // A dispatcher that was already replaced must not clear the entry of its successor.
        if (ch->dispatcher == this) {
            ch->dispatcher = nullptr;
            ch->drainPosted = false;
        }
    }
}

void PortDispatcher::drain() {
    auto ch = channel_.lock();
    if (!ch) return;
    std::deque<QVariant> batch;
    ReceivePort::Handler handler;
    {
        std::lock_guard lock(ch->mutex);
        // Cleared before the handlers run, so a message sent meanwhile posts a new drain.
        ch->drainPosted = false;
        if (ch->closed || ch->dispatcher != this) return;
        // Takes the whole queue at once so that handlers run without the mutex; a handler may then
        // send to this port or close it without deadlock.
        batch.swap(ch->queue);
        handler = ch->handler;
    }
    for (auto& msg : batch) {
        {
            std::lock_guard lock(ch->mutex);
            // Tested again before each message, because a handler may have closed the port; the
            // rest of the batch is then dropped.
            if (ch->closed || ch->dispatcher != this) return;
        }
        if (handler) handler(msg);
    }
}

namespace {

// A copy that shares no buffer with the sender's text.
QString detachedText(const QString& s) { return QString(s.unicode(), s.size()); }

// A map or a hash with every key and value copied.
template <typename Keyed>
Keyed copyKeyed(const Keyed& in) {
    Keyed out;
    // Values go back through copyPortMessage, so nested maps and lists are copied at every depth.
    for (auto it = in.cbegin(); it != in.cend(); ++it) out.insert(detachedText(it.key()), copyPortMessage(it.value()));
    return out;
}

}  // namespace

QVariant copyPortMessage(const QVariant& message) {
    switch (message.typeId()) {
    case QMetaType::QVariantMap: return copyKeyed(message.toMap());
    case QMetaType::QVariantHash: return copyKeyed(message.toHash());
    case QMetaType::QVariantList: {
        QVariantList out;
        const QVariantList in = message.toList();
        out.reserve(in.size());
        for (const auto& v : in) out.push_back(copyPortMessage(v));
        return out;
    }
    case QMetaType::QStringList: {
        QStringList out;
        for (const auto& s : message.toStringList()) out.push_back(detachedText(s));
        return out;
    }
    case QMetaType::QString: return detachedText(message.toString());
    case QMetaType::QByteArray: {
        const QByteArray b = message.toByteArray();
        // A plain QByteArray copy would share its buffer with the sender; building from pointer
        // and size copies the bytes.
        return QByteArray(b.constData(), b.size());
    }
    default: return message;  // numbers, booleans, send ports, null
    }
}

bool isSendPort(const QVariant& message) { return message.metaType() == QMetaType::fromType<SendPort>(); }

// Any other value gives an invalid port, on which send returns false.
SendPort toSendPort(const QVariant& message) { return isSendPort(message) ? message.value<SendPort>() : SendPort(); }

QVariant fromSendPort(const SendPort& port) { return QVariant::fromValue(port); }

bool SendPort::send(const QVariant& message) const {
    if (!channel_) return false;
    // Copied before locking, so a large message does not hold up other users of the channel.
    QVariant copy = copyPortMessage(message);
    std::function<void()> wakeup;
    {
        std::lock_guard lock(channel_->mutex);
        if (channel_->closed) return false;
        channel_->queue.push_back(std::move(copy));
        channel_->postDrainLocked();
        wakeup = channel_->wakeup;
    }
    // Called after the mutex is released, since the callback may itself call tryReceive, which
    // locks the same mutex.
    if (wakeup) wakeup();
    return true;
}

ReceivePort::ReceivePort() : channel_(std::make_shared<PortChannel>()) {}

ReceivePort::~ReceivePort() { close(); }

SendPort ReceivePort::sendPort() const { return SendPort(channel_); }

void ReceivePort::listen(QObject* context, Handler handler) {
    auto* dispatcher = new PortDispatcher(channel_);
    // Moved while it has no parent, because Qt does not move an object that has one, and a child
    // must live on its parent's thread.
    if (dispatcher->thread() != context->thread()) dispatcher->moveToThread(context->thread());
    dispatcher->setParent(context);
    PortDispatcher* old = nullptr;
    {
        std::lock_guard lock(channel_->mutex);
        old = channel_->dispatcher;
        channel_->dispatcher = dispatcher;
        channel_->handler = std::move(handler);
        // A drain posted to the old dispatcher does not serve the new one, so the flag is reset
        // and messages already waiting get a fresh drain.
        channel_->drainPosted = false;
        if (!channel_->closed) channel_->postDrainLocked();
    }
    if (old) old->deleteLater();
}

void ReceivePort::setWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(channel_->mutex);
    channel_->wakeup = std::move(wakeup);
}

std::optional<QVariant> ReceivePort::tryReceive() {
    std::lock_guard lock(channel_->mutex);
    // Never blocks: an empty or closed port gives none at once.
    if (channel_->closed || channel_->queue.empty()) return std::nullopt;
    QVariant v = std::move(channel_->queue.front());
    channel_->queue.pop_front();
    return v;
}

void ReceivePort::close() {
    PortDispatcher* dispatcher = nullptr;
    Handler handler;
    std::function<void()> wakeup;
    {
        std::lock_guard lock(channel_->mutex);
        // Closing twice does nothing, so the destructor may follow an explicit close.
        if (channel_->closed) return;
        channel_->closed = true;
        channel_->queue.clear();
        dispatcher = channel_->dispatcher;
        channel_->dispatcher = nullptr;
        handler.swap(channel_->handler);  // destroyed outside the lock
        wakeup.swap(channel_->wakeup);
    }
    // Deferred, because close can be called from a handler that this dispatcher's drain is still
    // running, and because the dispatcher must be deleted on its own thread.
    if (dispatcher) dispatcher->deleteLater();
}

bool ReceivePort::isClosed() const {
    std::lock_guard lock(channel_->mutex);
    return channel_->closed;
}

}  // namespace downloads
