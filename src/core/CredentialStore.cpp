/*
 * Reads, writes and deletes secrets through QtKeychain's asynchronous jobs, or in a map held in
 * memory, and answers with a QFuture in both cases. A keychain call creates a job, connects to its
 * finished signal and only then starts it; the handler turns the job's error code into a result or
 * into one of the two exceptions. The store in use sits behind one static pointer, filled with the
 * keychain store on first use unless another was installed before.
 */
#include "core/CredentialStore.h"

#include <QPromise>
#include <qt6keychain/keychain.h>

namespace {

// The exception comes in by base reference; its virtual overrides keep the concrete type, so a
// handler can still catch CredentialStoreUnavailable apart from CredentialStoreError.
template <typename T>
QFuture<T> failed(const QException& e) {
    QPromise<T> p;
    p.start();
    p.setException(e);
    p.finish();
    return p.future();
}

QFuture<void> done() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// The texts the bus gives when nothing answers for the keyring: no session
// bus, no secret service registered, or a service that never replies.
bool meansNoKeyringService(const QString& message) {
    // Entries must be in lower case: they are compared with a lowered message, so one with a
    // capital would never match.
    static const char* const markers[] = {
        "autolaunch",  // no session bus to start one
        "dbus-launch",  // the bus launcher itself is not installed
        "not connected to d-bus",
        "d-bus is not running",
        "failed to connect to socket",
        "org.freedesktop.dbus.error.serviceunknown",
        "org.freedesktop.dbus.error.noserver",
        "org.freedesktop.dbus.error.noreply",
        "org.freedesktop.dbus.error.disconnected",
        "was not provided by any .service files",
        "did not receive a reply",
        "no such secret service",
        "secret service not available",
    };
    const QString lower = message.toLower();
    for (const char* m : markers)
        if (lower.contains(QLatin1String(m))) return true;
    return false;
}

}  // namespace

// The text counts for OtherError alone. An access denial whose message happens to say "not
// connected to D-Bus" still falls to the default and is `refused`.
KeyringFailure classifyKeyringError(int error, const QString& message) {
    switch (error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return KeyringFailure::unavailable;
    case QKeychain::OtherError:
        // The library reports a missing bus or service as OtherError with the
        // bus's own text; every other OtherError is a keyring that failed the call.
        return meansNoKeyringService(message) ? KeyringFailure::unavailable : KeyringFailure::refused;
    default: return KeyringFailure::refused;  // denied, could not delete, and anything new
    }
}

namespace {

// Classifies the job's bare text and adds the prefix only to the reason carried by the exception.
// Call it from the finished handler, while the job still exists.
std::exception_ptr jobError(const QKeychain::Job* job) {
    const QString reason = QStringLiteral("keyring: ") + job->errorString();
    if (classifyKeyringError(job->error(), job->errorString()) == KeyringFailure::unavailable)
        return std::make_exception_ptr(CredentialStoreUnavailable(reason));
    return std::make_exception_ptr(CredentialStoreError(reason));
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

QFuture<std::optional<QString>> KeychainCredentialStore::read(const QString& key) {
    // The handler runs after this method has returned and a QPromise cannot be copied, so both
    // share one through a pointer.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto* job = new QKeychain::ReadPasswordJob(service_);
    // The job has no parent and deletes itself once finished; nothing may keep the pointer beyond
    // the handler.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
        auto* rj = static_cast<QKeychain::ReadPasswordJob*>(j);
        // A missing entry is an answer, not a failure: it gives an empty optional, while other
        // errors become exceptions.
        if (rj->error() == QKeychain::NoError)
            promise->addResult(std::optional<QString>(rj->textData()));
        else if (rj->error() == QKeychain::EntryNotFound)
            promise->addResult(std::optional<QString>());
        else
            promise->setException(jobError(rj));
        promise->finish();
    });
    // Started last, so the finished signal cannot come before the handler is connected.
    job->start();
    return promise->future();
}

QFuture<void> KeychainCredentialStore::write(const QString& key, const QString& secret) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
        // A void future has no result to add: finishing without an exception is what reports
        // success.
        if (j->error() != QKeychain::NoError) promise->setException(jobError(j));
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<void> KeychainCredentialStore::remove(const QString& key) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
        // EntryNotFound counts as done, so removing the same key twice succeeds both times.
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            promise->setException(jobError(j));
        promise->finish();
    });
    job->start();
    return promise->future();
}

// ---- in memory ----

namespace {
// A call that stays pending for as long as `keep` holds its promise.
template <typename T>
QFuture<T> unanswered(std::vector<std::shared_ptr<void>>& keep) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    // The pointer is stored as void but still destroys a real QPromise<T>. When the store goes,
    // that destructor cancels the futures left pending.
    keep.push_back(promise);
    return promise->future();
}
}  // namespace

QFuture<std::optional<QString>> MemoryCredentialStore::read(const QString& key) {
    if (mode_ == Mode::hanging) return unanswered<std::optional<QString>>(unanswered_);
    if (mode_ == Mode::unavailable)
        return failed<std::optional<QString>>(CredentialStoreUnavailable(QStringLiteral("no keyring")));
    if (mode_ == Mode::failing)
        return failed<std::optional<QString>>(CredentialStoreError(QStringLiteral("read failed")));
    QPromise<std::optional<QString>> p;
    p.start();
    p.addResult(stored(key));
    p.finish();
    return p.future();
}

QFuture<void> MemoryCredentialStore::write(const QString& key, const QString& secret) {
    // The mode is tested before the single-failure flag: a hanging store stays silent even with
    // failWrites_ set.
    if (mode_ == Mode::hanging) return unanswered<void>(unanswered_);
    if (mode_ == Mode::unavailable) return failed<void>(CredentialStoreUnavailable(QStringLiteral("no keyring")));
    if (mode_ == Mode::failing || failWrites_)
        return failed<void>(CredentialStoreError(QStringLiteral("write failed")));
    values_[key] = secret;
    // Counts writes that succeeded; put() and failed calls leave it alone.
    ++writes_;
    return done();
}

QFuture<void> MemoryCredentialStore::remove(const QString& key) {
    if (mode_ == Mode::hanging) return unanswered<void>(unanswered_);
    if (mode_ == Mode::unavailable) return failed<void>(CredentialStoreUnavailable(QStringLiteral("no keyring")));
    if (mode_ == Mode::failing || failRemovals_)
        return failed<void>(CredentialStoreError(QStringLiteral("remove failed")));
    values_.remove(key);
    return done();
}

// Looks straight into the map whatever the mode, so contents can be checked while read() is set to
// fail.
std::optional<QString> MemoryCredentialStore::stored(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

// ---- the installed store ----

namespace {
std::unique_ptr<CredentialStore>& installed() {
    static std::unique_ptr<CredentialStore> store;
    return store;
}
}  // namespace

// The reference holds until setCredentialStore() replaces the store, so fetch it again rather than
// keep it.
CredentialStore& credentialStore() {
    auto& s = installed();
    if (!s) s = std::make_unique<KeychainCredentialStore>();
    return *s;
}

// Installing a null pointer makes the next credentialStore() call create a keychain store again.
void setCredentialStore(std::unique_ptr<CredentialStore> store) { installed() = std::move(store); }
