#pragma once

#include <memory>
#include <optional>
#include <QException>
#include <QFuture>
#include <QMap>
#include <QString>
#include <vector>

// Thrown by a credential store whose backing service cannot be reached
// (no keyring on this desktop). The session then lasts for the run only.
class CredentialStoreUnavailable : public QException {
public:
    explicit CredentialStoreUnavailable(QString reason) : reason_(std::move(reason)), what_(reason_.toUtf8()) {}
    const QString& reason() const { return reason_; }
    const char* what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    CredentialStoreUnavailable* clone() const override { return new CredentialStoreUnavailable(*this); }

private:
    QString reason_;
    QByteArray what_;
};

// Any other failure of a read, write or removal.
class CredentialStoreError : public QException {
public:
    explicit CredentialStoreError(QString reason) : reason_(std::move(reason)), what_(reason_.toUtf8()) {}
    const QString& reason() const { return reason_; }
    const char* what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    CredentialStoreError* clone() const override { return new CredentialStoreError(*this); }

private:
    QString reason_;
    QByteArray what_;
};

// How a failed keyring call is taken. `unavailable`: no keyring service answers
// on this desktop (the session then lasts for the run only). `refused`: a
// keyring that is there turned the call down or failed it; that is an error the
// caller sees.
enum class KeyringFailure { unavailable, refused };
// `error` is the keyring library's error code (QKeychain::Error), `message` its text.
KeyringFailure classifyKeyringError(int error, const QString& message);

// The platform's protected storage of the current user's secrets, asynchronous.
// Futures finish on the main thread and fail with CredentialStoreUnavailable or
// CredentialStoreError. Implementations never log a secret.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The stored secret, std::nullopt when nothing is stored under the key.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    virtual QFuture<void> write(const QString& key, const QString& secret) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QFuture<void> remove(const QString& key) = 0;
};

// The desktop keyring through QtKeychain, service name "Kavoro". Never falls
// back to storing secrets in a plain file.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Kavoro"));
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& secret) override;
    QFuture<void> remove(const QString& key) override;

private:
    QString service_;
};

// In memory, for tests: can be told to fail (a locked or refusing keyring), to
// act as an unreachable keyring, or to never answer (a bus that does not reply).
class MemoryCredentialStore : public CredentialStore {
public:
    enum class Mode { working, unavailable, failing, hanging };

    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& secret) override;
    QFuture<void> remove(const QString& key) override;

    void setMode(Mode m) { mode_ = m; }
    // Only writes fail (reads and removals work) while set.
    void setFailWrites(bool fail) { failWrites_ = fail; }
    // Only removals fail (a reachable keyring that refuses to delete) while set.
    void setFailRemovals(bool fail) { failRemovals_ = fail; }
    std::optional<QString> stored(const QString& key) const;
    void put(const QString& key, const QString& secret) { values_[key] = secret; }
    int writeCount() const { return writes_; }

private:
    Mode mode_ = Mode::working;
    bool failWrites_ = false;
    bool failRemovals_ = false;
    int writes_ = 0;
    QMap<QString, QString> values_;
    std::vector<std::shared_ptr<void>> unanswered_;  // the calls a hanging keyring keeps pending
};

// The store the session uses: the keychain unless another was installed.
CredentialStore& credentialStore();
// Installs a store (tests, or a platform build); the previous one is destroyed.
void setCredentialStore(std::unique_ptr<CredentialStore> store);
