/*
 * Checks which API and download base addresses are in force after a fetch of the remote
 * configuration document, and what the preferences hold afterwards. A test first calls prepare,
 * then sets up the local service's answer, waits for the fetch with settle and reads both
 * addresses back. The addresses and the preferences are shared by the whole process, so a test
 * that skipped prepare would see what an earlier one left. Across the cases the document comes
 * first, then the saved addresses, then the built-in one. The last test checks the rule for
 * acceptable addresses directly, with no service involved.
 */
#include "core/ClientSettings.h"
#include "core/Preferences.h"
#include "CoreTestFixture.h"

using nlohmann::json;

namespace {

const QString kSavedApi = QStringLiteral("https://saved-api.example.org");
const QString kSavedDl = QStringLiteral("https://saved-dl.example.org");
const QString kDocApi = QStringLiteral("https://api.example.org/v");
const QString kDocDl = QStringLiteral("https://dl.example.org");

class RemoteConfigTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        // One built-in address serves as the expected fallback for both the API and the download
        // address.
        builtIn = ClientSettings::builtInBaseUrl();
    }
    // Must run before a test arranges its own answer, because it clears the route overrides. Both
    // preferences are removed before the optional write, so with saved false nothing from an
    // earlier case can act as a saved address.
    void prepare(bool saved) {
        resetRemoteConfigToBuiltIn();
        service.clearOverrides();
        Preferences& p = Preferences::instance();
        p.remove(kApiUrlPreference);
        p.remove(kDownloadUrlPreference);
        if (saved) {
            p.setString(kApiUrlPreference, kSavedApi);
            p.setString(kDownloadUrlPreference, kSavedDl);
        }
    }
    void serveDocument(const json& doc) { service.overrideRoute("/app_config.json", RouteOverride{200, doc.dump()}); }
    // The default of 1000 ms keeps tests short; the five second default of RemoteConfigOptions is
    // measured in a test of its own.
    RemoteConfigOptions options(int timeoutMs = 1000) const {
        return RemoteConfigOptions{url("/app_config.json"), timeoutMs};
    }
    QString builtIn;
};

TEST_F(RemoteConfigTest, LocalServicePointsBothAddressesAtItself) {
    // No document is served here, so the answer is the one the local service gives by itself.
    prepare(false);
    settle(fetchRemoteConfig(options()));
    EXPECT_EQ(apiBaseUrl(), QString::fromStdString(service.baseUrl()));
    EXPECT_EQ(downloadBaseUrl(), QString::fromStdString(service.baseUrl()));
    EXPECT_EQ(Preferences::instance().getString(kApiUrlPreference), QString::fromStdString(service.baseUrl()));
    const auto reqs = service.requestsTo("/app_config.json");
    // One fetch makes exactly one request, and it carries no authorization.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].authorization, "");
}

TEST_F(RemoteConfigTest, Precedence) {
    // Names the source an address must come from; the loop turns it into the actual text.
    enum class Expect { document, saved, builtIn };
    struct Case {
        const char* name;
        bool saved;
        // Called after prepare, which would otherwise wipe the override or hold it sets.
        std::function<void()> arrange;
        Expect api;
        Expect dl;
    };
    const json both = {{"api_url", kDocApi.toStdString()}, {"dl_url", kDocDl.toStdString()}, {"other", 1}};
    const json apiOnly = {{"api_url", kDocApi.toStdString()}};
    // Lives outside the table because the lambdas capture it by reference, and the hold has to
    // last until the fetch has given up.
    std::shared_ptr<RouteHold> slow;
    const Case cases[] = {
        {"200 with both members", false, [&] { serveDocument(both); }, Expect::document, Expect::document},
        {"200 with both members replaces saved", true, [&] { serveDocument(both); }, Expect::document,
         Expect::document},
        {"dl_url missing, saved", true, [&] { serveDocument(apiOnly); }, Expect::saved, Expect::saved},
        // The address read before the missing member stays where none was saved.
        {"dl_url missing, nothing saved", false, [&] { serveDocument(apiOnly); }, Expect::document, Expect::builtIn},
        {"api_url missing, nothing saved", false,
         [&] {
             // An acceptable dl_url alone changes nothing: without api_url neither address is
             // taken from the document.
             serveDocument({{"dl_url", kDocDl.toStdString()}});
         },
         Expect::builtIn, Expect::builtIn},
        {"member not a text", true,
         [&] {
             // A number in api_url also keeps the valid dl_url from being used.
             serveDocument({{"api_url", 5}, {"dl_url", kDocDl.toStdString()}});
         },
         Expect::saved, Expect::saved},
        {"404, saved", true,
         [&] {
             service.overrideRoute("/app_config.json", RouteOverride{404, std::string()});
         },
         Expect::saved, Expect::saved},
        {"404, nothing saved", false,
         [&] {
             service.overrideRoute("/app_config.json", RouteOverride{404, std::string()});
         },
         Expect::builtIn, Expect::builtIn},
        {"not JSON", true,
         [&] {
             // Status 200 is not enough, the body has to parse as well.
             service.overrideRoute("/app_config.json", RouteOverride{200, "<html>", "text/html"});
         },
         Expect::saved, Expect::saved},
        {"a JSON list", true,
         [&] {
             // This body is valid JSON, but its top level is a list and so has no members to read.
             service.overrideRoute("/app_config.json", RouteOverride{200, "[]"});
         },
         Expect::saved, Expect::saved},
        {"slow answer, saved", true, [&] { slow = service.holdRoute("/app_config.json"); }, Expect::saved,
         Expect::saved},
        {"slow answer, nothing saved", false, [&] { slow = service.holdRoute("/app_config.json"); }, Expect::builtIn,
         Expect::builtIn},
        {"plain http to a remote host", true,
         [&] {
             // The https dl_url is acceptable by itself, yet the refused api_url makes both
             // addresses fall back to the saved ones.
             serveDocument({{"api_url", "http://api.example.org"}, {"dl_url", kDocDl.toStdString()}});
         },
         Expect::saved, Expect::saved},
        {"not an absolute address", false,
         [&] {
             // One address has no scheme or host, the other a scheme that is not accepted.
             serveDocument({{"api_url", "/api"}, {"dl_url", "ftp://dl.example.org"}});
         },
         Expect::builtIn, Expect::builtIn},
    };
    for (const auto& c : cases) {
        prepare(c.saved);
        // Drops the hold of the case before, so that the release below acts only in cases that
        // hold the route themselves.
        slow.reset();
        c.arrange();
        // The fetch may take 1000 ms while settle is given 5000, so a held route ends by the
        // fetch's own timeout.
        settle(fetchRemoteConfig(options(1000)), 5000);
        // A slow answer comes only after the fetch gave up.
        if (slow) slow->release();
        const QString wantApi = c.api == Expect::document ? kDocApi : c.api == Expect::saved ? kSavedApi : builtIn;
        const QString wantDl = c.dl == Expect::document ? kDocDl : c.dl == Expect::saved ? kSavedDl : builtIn;
        EXPECT_EQ(apiBaseUrl(), wantApi) << c.name;
        EXPECT_EQ(downloadBaseUrl(), wantDl) << c.name;
        // Preferences change only when a whole document was taken.
        const bool tookDocument = c.api == Expect::document && c.dl == Expect::document;
        const auto savedApi = Preferences::instance().getString(kApiUrlPreference);
        if (tookDocument) {
            EXPECT_EQ(savedApi, kDocApi) << c.name;
        } else if (c.saved) {
            EXPECT_EQ(savedApi, kSavedApi) << c.name;
        } else {
            // This also covers the document with api_url only and nothing saved: the API address
            // in force is the document's, but the preference stays unset.
            EXPECT_FALSE(savedApi) << c.name;
        }
    }
}

// Plain http is refused for remote hosts but accepted for the machine itself, by name or by
// number.
TEST_F(RemoteConfigTest, LoopbackHttpIsAccepted) {
    prepare(false);
    serveDocument({{"api_url", "http://localhost:8080"}, {"dl_url", "http://127.0.0.1:9"}});
    settle(fetchRemoteConfig(options()));
    EXPECT_EQ(apiBaseUrl(), QStringLiteral("http://localhost:8080"));
    EXPECT_EQ(downloadBaseUrl(), QStringLiteral("http://127.0.0.1:9"));
}

TEST_F(RemoteConfigTest, NoServiceAtAll) {
    // Built before the service is stopped, so both passes use the same address. On the second pass
    // the service is already down when prepare runs.
    const QString address = url("/app_config.json");
    for (bool saved : {false, true}) {
        prepare(saved);
        service.stop();
        settle(fetchRemoteConfig(RemoteConfigOptions{address, 1000}), 5000);
        EXPECT_EQ(apiBaseUrl(), saved ? kSavedApi : builtIn);
        EXPECT_EQ(downloadBaseUrl(), saved ? kSavedDl : builtIn);
    }
}

// The saved addresses go through the same check as fetched ones. Status 500 forces the fallback to
// them, both are refused, and the built-in address remains.
TEST_F(RemoteConfigTest, UnacceptableSavedValuesAreIgnored) {
    prepare(false);
    Preferences::instance().setString(kApiUrlPreference, QStringLiteral("http://evil.example.org"));
    Preferences::instance().setString(kDownloadUrlPreference, QStringLiteral("javascript:alert(1)"));
    service.overrideRoute("/app_config.json", RouteOverride{500, std::string()});
    settle(fetchRemoteConfig(options()));
    EXPECT_EQ(apiBaseUrl(), builtIn);
    EXPECT_EQ(downloadBaseUrl(), builtIn);
}

TEST_F(RemoteConfigTest, FailedSaveFallsBackToSavedValues) {
    prepare(true);
    serveDocument({{"api_url", kDocApi.toStdString()}, {"dl_url", kDocDl.toStdString()}});
    // Switched on only after prepare, which has to write the saved addresses itself, and off again
    // before the checks because the Preferences instance is shared.
    Preferences::instance().setFailWrites(true);
    settle(fetchRemoteConfig(options()));
    Preferences::instance().setFailWrites(false);
    // The document was acceptable, but since it could not be saved its addresses are not used
    // either.
    EXPECT_EQ(apiBaseUrl(), kSavedApi);
    EXPECT_EQ(downloadBaseUrl(), kSavedDl);
}

TEST_F(RemoteConfigTest, GivesUpAfterFiveSeconds) {
    prepare(true);
    auto hold = service.holdRoute("/app_config.json");
    QElapsedTimer t;
    t.start();
    // No timeout is passed, so the default applies; settle gets 10000 ms so that it does not end
    // the wait first.
    settle(fetchRemoteConfig(RemoteConfigOptions{url("/app_config.json")}), 10000);
    // The window lies around the 5000 ms default and leaves room for timer inaccuracy and a loaded
    // machine.
    EXPECT_GE(t.elapsed(), 4800);
    EXPECT_LT(t.elapsed(), 5900);
    // It gave up on its own, the answer still held back.
    EXPECT_TRUE(hold->held());
    hold->release();
    EXPECT_EQ(apiBaseUrl(), kSavedApi);
    EXPECT_EQ(downloadBaseUrl(), kSavedDl);
    EXPECT_EQ(RemoteConfigOptions{}.timeoutMs, 5000);
}

TEST(RemoteConfigUrls, AcceptableBaseAddresses) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://api.kavoro.ir", true},
        {"https://api.kavoro.ir/base/", true},
        {"HTTPS://API.EXAMPLE.ORG", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://[::1]:80", true},
        {"http://127.0.0.2", true},
        {"http://api.kavoro.ir", false},
        {"http://10.0.0.1", false},
        {"ftp://api.kavoro.ir", false},
        {"/api/v2", false},
        {"", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"http://localhost.evil.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAcceptableBaseUrl(QString::fromLatin1(c.url)), c.ok) << c.url;
}

}  // namespace
