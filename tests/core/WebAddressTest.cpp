#include "core/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, OnlyAbsoluteHttpAddressesWithAHostPass) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"http://cdn.example.org/a.mkv", true},
        {"https://cdn.example.org/a.mkv?x=1", true},
        {"HTTP://CDN.EXAMPLE.ORG/A.MKV", true},  // the scheme is compared without case
        {"Https://cdn.example.org", true},
        {"hTtP://127.0.0.1:8080/x", true},
        {"ftp://cdn.example.org/a.mkv", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"httpx://cdn.example.org", false},
        {"http:///no-host", false},
        {"/relative/path", false},
        {" https://cdn.example.org", false},  // outside white space is not an address
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHttpAddress(QString::fromLatin1(c.text)), c.ok) << c.text;
}

TEST(WebAddress, TheCheckHandsOnLowerCaseSchemeAndHostAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* handedOn;  // nullptr: refused
    };
    const Case cases[] = {
        {"HTTP://CDN.EXAMPLE.ORG/A.MKV", "http://cdn.example.org/A.MKV"},
        {"Https://Cdn.Example.org", "https://cdn.example.org"},
        {"hTtP://127.0.0.1:8080/x?Q=AB#Frag", "http://127.0.0.1:8080/x?Q=AB#Frag"},
        {"HTTPS://User:PassWord@Host.ORG:443/P%2Fq", "https://User:PassWord@host.org:443/P%2Fq"},
        {"http://cdn.example.org/a.mkv", "http://cdn.example.org/a.mkv"},
        {"HTTPS://cdn.example.org?Token=X", "https://cdn.example.org?Token=X"},
        {"FTP://cdn.example.org/a.mkv", nullptr},
        {" HTTP://cdn.example.org", nullptr},
        // One host form for every consumer: numeric forms dotted, Unicode in its ASCII form.
        {"http://0x7f000001/a?b=%41", "http://127.0.0.1/a?b=%41"},
        {"http://2130706433:8080/", "http://127.0.0.1:8080/"},
        {"http://127.1/", "http://127.0.0.1/"},
        {"http://u:p@0177.0.0.1/x", "http://u:p@127.0.0.1/x"},
        {"http://\xef\xbd\x81\xef\xbd\x90\xef\xbd\x89.example.com/x", "http://api.example.com/x"},
        {"http://\xd0\xb0pi.example.com/", "http://xn--pi-6kc.example.com/"},
        {"http://[::1]:81/v", "http://[::1]:81/v"},
    };
    for (const auto& c : cases) {
        const auto out = checkedHttpAddress(QString::fromUtf8(c.text));
        if (!c.handedOn) {
            EXPECT_FALSE(out.has_value()) << c.text;
        } else {
            EXPECT_EQ(out.value_or(QStringLiteral("(refused)")), QString::fromLatin1(c.handedOn)) << c.text;
        }
    }
}

}  // namespace
