#pragma once

#include "core/ApiException.h"
#include "core/ApiResponse.h"
#include "core/CredentialStore.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <QFuture>
#include <QStringList>

// The failure a finished future carries, as E; nullopt when it succeeded or failed otherwise.
template <typename E, typename T>
std::optional<E> failureOf(QFuture<T> f, int timeoutMs = 10000) {
    // Futures finish on this thread's event loop: run it before looking.
    if (!waitForFuture(f, timeoutMs)) return std::nullopt;
    try {
        f.waitForFinished();
        if constexpr (!std::is_void_v<T>) (void)f.result();
    } catch (const E& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
    return std::nullopt;
}

// The ApiException a finished future carries, if any.
template <typename T>
std::optional<ApiException> apiFailure(const QFuture<T>& f) {
    return failureOf<ApiException>(f);
}

template <typename T>
bool failed(QFuture<T> f, int timeoutMs = 10000) {
    if (!waitForFuture(f, timeoutMs)) return false;
    try {
        f.waitForFinished();
        if constexpr (!std::is_void_v<T>) (void)f.result();
    } catch (...) {
        return true;
    }
    return false;
}

// A 200 answer carrying `body`, as the API client hands it to an unwrapping helper.
inline ApiResponse okAnswer(std::optional<nlohmann::json> body) {
    ApiResponse r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// The local service started in-process, the API base pointed at it, a
// temporary preference folder, an in-memory credential store and a log sink.
class CoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(service.start(), 0);
        setApiBaseUrl(QString::fromStdString(service.baseUrl()));
        setDownloadBaseUrl(QString::fromStdString(service.baseUrl()));
        auto store = std::make_unique<MemoryCredentialStore>();
        keyring = store.get();
        setCredentialStore(std::move(store));
        resetSessionForTests();
        setLogSink([this](const QString& line) { logLines.append(line); });
        // Time-outs far beyond what a loaded machine takes to answer on loopback; a test of a time-out sets its own.
        client = createHttpClient(HttpClientOptions{20000, 20000});
    }
    void TearDown() override {
        setLogSink({});
        client.reset();
        service.stop();
        resetSessionForTests();
        resetRemoteConfigToBuiltIn();
    }

    // Runs the event loop until the future is done and answers its result.
    template <typename T>
    T await(const QFuture<T>& f, int timeoutMs = 10000) {
        EXPECT_TRUE(waitForFuture(f, timeoutMs));
        if constexpr (!std::is_void_v<T>) return f.result();
    }
    template <typename T>
    void settle(const QFuture<T>& f, int timeoutMs = 10000) {
        EXPECT_TRUE(waitForFuture(f, timeoutMs));
    }

    QString url(const std::string& path) const { return QString::fromStdString(service.url(path)); }

    // Sets the in-memory token directly through a save into the working store.
    void loginWith(const QString& token) { settle(saveSessionToken(token)); }

    ScopedPreferences prefs;
    FakeService service;
    MemoryCredentialStore* keyring = nullptr;
    std::unique_ptr<HttpClient> client;
    QStringList logLines;
};
